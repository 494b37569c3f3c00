// Counts the process's heap allocations, so that the soak can prove the game's
// code allocates nothing after start-up. Linked into wimbo-lab only.
#pragma once
#include <atomic>
#include <cstdint>

// The live count of allocations (malloc and its relatives, and operator new
// through them) since the process began.
const std::atomic<uint64_t>& heap_allocation_count(void);
// Allocates once with malloc and once with operator new and says whether the
// count saw both: false means the hook is not in this build and a clean soak
// would prove nothing.
bool heap_allocations_are_counted(void);

// The allocation counter where the C library's allocator cannot be replaced
// (Windows' msvcrt): nothing is counted and the build says so, so that the soak
// refuses to run rather than prove nothing.
#include "alloc_counter.h"

namespace {
const std::atomic<uint64_t> no_allocations{ 0 };
}  // namespace

const std::atomic<uint64_t>& heap_allocation_count(void) { return no_allocations; }

bool heap_allocations_are_counted(void) { return false; }

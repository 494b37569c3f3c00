// Monotonic clocks a backend provides: the high-resolution counter with its
// frequency, and the wrapping millisecond tick.
#pragma once
#include <cstdint>

int64_t read_counter(void);
uint64_t counter_frequency(void);
// Milliseconds since start-up, wrapping at 2^32 like a tick count.
uint32_t tick_count_ms(void);

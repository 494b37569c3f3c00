// The browser's monotonic clock (performance.now) in microseconds and milliseconds.
#include "platform/clock.h"
#include <emscripten/emscripten.h>

int64_t read_counter(void) { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

uint64_t counter_frequency(void) { return 1000000u; }

uint32_t tick_count_ms(void) { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

// Clocks over the page's (or node's) high-resolution time, performance.now():
// milliseconds as a double since the page or process started.
#include "platform/clock.h"
#include <emscripten/emscripten.h>

namespace {

// Counted in microseconds: browsers coarsen performance.now() to 5 to 100 us,
// so a finer counter would only repeat its steps.
constexpr uint64_t counts_per_second = 1000000u;

}  // namespace

int64_t read_counter(void) { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }
uint64_t counter_frequency(void) { return counts_per_second; }
// NOTE: through int64_t first: a double beyond 2^32 converted straight to uint32_t
// is undefined, and the tick must wrap after 49.7 days like the desktop's.
uint32_t tick_count_ms(void) { return static_cast<uint32_t>(static_cast<int64_t>(emscripten_get_now())); }

// A clock that stands still until the test moves it.
#include "platform/clock.h"
#include "platform/null/null_control.h"

namespace {

int64_t counter = 0;
uint32_t tick = 0;

}  // namespace

int64_t read_counter(void) { return counter; }
uint64_t counter_frequency(void) { return null_counter_frequency; }
uint32_t tick_count_ms(void) { return tick; }

void null_set_clock(int64_t c, uint32_t tick_ms) {
    counter = c;
    tick = tick_ms;
}

void null_advance_clock(uint32_t ms) {
    counter += static_cast<int64_t>(ms) * static_cast<int64_t>(null_counter_frequency / 1000u);
    tick += ms;  // wraps like a tick count
}

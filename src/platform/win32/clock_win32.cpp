// Clocks over the performance counter and the system tick count.
#include "platform/clock.h"
#include <windows.h>

int64_t read_counter(void) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

uint64_t counter_frequency(void) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<uint64_t>(frequency.QuadPart);
}

uint32_t tick_count_ms(void) { return GetTickCount(); }

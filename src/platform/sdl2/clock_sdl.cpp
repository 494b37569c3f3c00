// Clocks over SDL's performance counter and tick count.
#include "platform/clock.h"
#include <SDL.h>

int64_t read_counter(void) { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
uint64_t counter_frequency(void) { return SDL_GetPerformanceFrequency(); }
uint32_t tick_count_ms(void) { return SDL_GetTicks(); }

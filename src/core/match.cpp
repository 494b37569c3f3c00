// The random generator, its seeding, the clock scale and the stage speed.
#include "core/match.h"
#include <cmath>

uint32_t xorshift32_next(Match& m) {
    uint32_t s = m.rng_state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    m.rng_state = s;
    return s;
}

void seed_rng(Match& m, uint32_t c) {
    // XOR with the state itself would give the stuck state 0.
    if (c == m.rng_state) m.rng_state = 1;
    else m.rng_state ^= c;
}

void init_step_clock(Match& m, uint64_t frequency) {
    m.ms_per_count = 1000.0 / static_cast<double>(frequency);
}

double stage_speed(int32_t stage) {
    return std::pow(1.06, stage - 1.0) * 112.0;
}

// The stage's difficulty profile, from t = (stage - 1) / (stage + 5).
#include "enemy/difficulty.h"

DifficultyProfile difficulty_profile(int32_t stage) {
    const double t = (stage - 1.0) / (stage + 5.0);
    DifficultyProfile p;
    // Each product is rounded before it meets its constant; the build forbids contraction.
    p.skill = 0.64 * t + 0.36;
    p.jitter_amplitude = 0.88 - 0.72 * t;
    p.keep_bonus = 0.24 - 0.12 * t;
    p.crowding_penalty = 0.82 - 0.23 * t;
    p.search_depth = stage <= 3 ? 3 : 4;
    p.reach_cap = static_cast<int32_t>(p.skill * 1900.0) + 620;
    return p;
}

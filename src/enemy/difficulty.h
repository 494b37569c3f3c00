// The enemy's difficulty profile: six numbers per stage that make it sharper and
// steadier as the stages rise. Computed from the stage whenever needed, never stored.
#pragma once
#include <cstdint>

struct DifficultyProfile {
    double skill;              // projection limit and cut-off bonus of the evaluation
    double jitter_amplitude;   // width of the random term in a candidate's score
    double keep_bonus;         // added when the enemy keeps its heading
    double crowding_penalty;   // weight of running alongside a close player
    int32_t search_depth;      // look-ahead depth when the goats are close
    int32_t reach_cap;         // cap of every reach_count the enemy makes
};

// The profile of a stage (1-based); pure.
DifficultyProfile difficulty_profile(int32_t stage);

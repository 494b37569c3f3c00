// The enemy's bounded look-ahead: both goats run ten pixels, then the enemy
// weighs each reply against the player's answers, down to a static leaf value.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"

// Value for the enemy of the player and enemy goats (x, y, heading) looking
// 10 x depth pixels ahead (depth >= 1). Borrows the grid for temporary trail
// marks and leaves it exactly as it found it.
double look_ahead(Arena& a, Goat player, Goat enemy, int32_t depth, double skill);

// The enemy's bounded look-ahead: both goats run ten pixels, then the enemy
// weighs each reply against the player's answers, down to a static leaf value.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"
#include "enemy/search_grid.h"

// Value for the enemy of the player and enemy goats (x, y, heading) looking
// 10 x depth pixels ahead (depth >= 1). Borrows the grid for temporary trail
// marks and leaves it exactly as it found it.
double look_ahead(Arena& a, Goat player, Goat enemy, int32_t depth, double skill);

// Whether a search from these goats can run on a SearchGrid: both on lattice
// points of the grid's rectangle, close enough for its map, and depth at most
// search_reach.
bool search_fits_lattice(const Arena& a, const Goat& player, const Goat& enemy, int32_t depth);

// look_ahead over a SearchGrid begun at these goats' positions; the same value,
// bit for bit, without touching the grid. Several calls may share one SearchGrid.
double look_ahead_on(SearchGrid& s, const Goat& player, const Goat& enemy, int32_t depth, double skill);

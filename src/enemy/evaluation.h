// Static judgements of a position from the enemy's side: how open the ways out
// of a point are, and how well the enemy stands against the player's path.
#pragma once
#include "core/arena.h"
#include "core/match.h"

// Openness of the ways out of `at`: along h, and at an inner lattice point also
// along its right and left turns, each free run of 10..30 counting r/60 + 0.5.
// Result 0 to 3.0; reads the grid only.
double junction_openness(const Arena& a, Position at, int32_t h);

// Negated Manhattan distance (in units of 125) from the enemy to the point the
// player is heading for, plus the cut-off bonus when the enemy crosses the
// player's path at least 3 steps ahead of it. Reads x, y, heading and the grid.
double evaluate_position(const Arena& a, const Goat& player, const Goat& enemy, double skill);

// The enemy goat's controller: chooses its heading at each inner lattice point.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"

// The proposed heading for the enemy this step. player_turned is true when the
// player's queued turn took effect in this step. Draws from m.rng_state; borrows
// the grid for its look-ahead and gives it back unchanged.
Heading choose_enemy_heading(Arena& a, Match& m, bool player_turned);
// Shapes the enemy's first turn of a stage; returns the heading it takes.
Heading apply_opening_rule(Arena& a, const Match& m, Heading proposed);

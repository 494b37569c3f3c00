// The enemy's measure of room: a breadth-first count of the lattice points that
// can be reached by free hops, over the arena's two scratch buffers.
#pragma once
#include <cstdint>
#include "core/arena.h"

// A hop of 10 pixels from (x, y) along h is free when all ten positions after
// (x, y), the destination included, are unblocked.
inline bool hop_is_free(const Arena& a, int32_t x, int32_t y, Heading h) {
    return free_run(a, x, y, h, 10) == 10;
}

// Lattice points reachable from start by free hops, start included, never
// entering forbidden; stops once the count reaches cap, so it may exceed cap by
// up to 3. Overwrites reach_visited and reach_queue; the grid is only read.
int32_t reach_count(Arena& a, Position start, Position forbidden, int32_t cap);

// The grid as the look-ahead sees it: the arena's occupancy plus the hops that
// the search's probes have laid, kept beside the grid as marks on a small
// lattice map around both goats instead of written into it. Valid while the
// search's positions are lattice points within search_reach hops of the goats.
#pragma once
#include <cstdint>
#include "core/arena.h"

// How far, in hops, a search position can lie from its goat's starting point.
constexpr int32_t search_reach = 4;
constexpr int32_t search_span = 2 * search_reach + 1;

// One goat's hop in a probe: from a lattice point along h, covering the ten
// cells after it, the end point included. run is the free run (at most 10) the
// grid allowed it when it was made.
struct Hop {
    Position from;
    Heading h;
    int32_t run;
};

// Mark bits of one lattice point of the map: its own position, and the cells
// between it and its right neighbour, and its neighbour below.
enum LaidMark : uint8_t { PointMark = 1, RightHopMark = 2, DownHopMark = 4 };
constexpr int32_t laid_map_capacity = 1024;

// A free run of the bare grid and the cap it was scanned to; a negative cap
// means not yet scanned.
struct BareRun {
    int32_t run;
    int32_t scanned;
};

// A box of map columns and rows, both ends included; empty when left > right.
struct MapBox {
    int32_t left, top, right, bottom;
};

struct SearchGrid {
    const Arena* arena;
    Position origin[2];  // the goats' starting lattice points, player first
    // Free runs of the bare grid from each window point along each heading.
    BareRun bare[2][search_span][search_span][4];
    Hop laid[2 * search_reach];  // the probes' hops now on the grid, oldest first
    int32_t laid_count;
    // The same hops as marks on the lattice points of the box around both goats,
    // search_reach hops wider on every side.
    // laid_box[k]: the map box around the first k laid hops' end points, so that
    // a run that cannot meet a mark reads none.
    MapBox laid_box[2 * search_reach + 1];
    Position map_corner;  // the lattice point at column 0, row 0
    int32_t map_columns, map_rows;
    uint8_t map[laid_map_capacity];
};

// Whether the map around goats starting at these lattice points fits a SearchGrid.
bool search_grid_fits(Position player, Position enemy);
// Starts a search view over the arena for goats starting at two lattice points
// for which search_grid_fits holds.
void begin_search_grid(SearchGrid& s, const Arena& a, Position player, Position enemy);

// free_run over the grid with the laid hops on it, from a lattice point within
// search_reach hops of goat g's starting point (0 player, 1 enemy).
int32_t search_run(SearchGrid& s, int32_t g, Position at, Heading h, int32_t cap);

// The free run from lattice point x along k, at most cap, cut short where it
// meets the ten cells of hop m (a hop not laid on the map).
int32_t cut_by_hop(Position x, Heading k, int32_t cap, const Hop& m);

inline Position hop_end(const Hop& m) {
    return { m.from.x + 10 * heading_steps[m.h].dx, m.from.y + 10 * heading_steps[m.h].dy };
}
// Lays a hop on the search's grid; lifted again by lift_hop, last laid first.
void lay_hop(SearchGrid& s, const Hop& m);
void lift_hop(SearchGrid& s);

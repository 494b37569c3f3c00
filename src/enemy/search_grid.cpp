// Free runs over the grid plus the look-ahead's laid hops.
#include "enemy/search_grid.h"
#include <cassert>
#include <cstring>
#include "enemy/grid_scan.h"

// The map's box: both starting points, search_reach hops wider on every side.
static void map_box(Position player, Position enemy, Position* corner, int32_t* columns, int32_t* rows) {
    const int32_t reach = 10 * search_reach;
    const int32_t left = (player.x < enemy.x ? player.x : enemy.x) - reach;
    const int32_t top = (player.y < enemy.y ? player.y : enemy.y) - reach;
    const int32_t right = (player.x > enemy.x ? player.x : enemy.x) + reach;
    const int32_t bottom = (player.y > enemy.y ? player.y : enemy.y) + reach;
    *corner = { left, top };
    *columns = (right - left) / 10 + 1;
    *rows = (bottom - top) / 10 + 1;
}

bool search_grid_fits(Position player, Position enemy) {
    Position corner;
    int32_t columns, rows;
    map_box(player, enemy, &corner, &columns, &rows);
    return static_cast<int64_t>(columns) * rows <= laid_map_capacity;
}

void begin_search_grid(SearchGrid& s, const Arena& a, Position player, Position enemy) {
    assert(is_lattice_point(player.x, player.y) && is_lattice_point(enemy.x, enemy.y));
    assert(search_grid_fits(player, enemy));
    s.arena = &a;
    s.origin[0] = player;
    s.origin[1] = enemy;
    memset(s.bare, 0xFF, sizeof s.bare);
    s.laid_count = 0;
    map_box(player, enemy, &s.map_corner, &s.map_columns, &s.map_rows);
    memset(s.map, 0, static_cast<size_t>(s.map_columns * s.map_rows));
    s.laid_box[0] = { s.map_columns, s.map_rows, -1, -1 };
}

// Whether lattice point p lies on the map (for the asserts, which a Release build leaves out).
[[maybe_unused]] static inline bool on_map(const SearchGrid& s, Position p) {
    const int32_t dx = p.x - s.map_corner.x, dy = p.y - s.map_corner.y;
    return dx >= 0 && dy >= 0 && dx % 10 == 0 && dy % 10 == 0 && dx / 10 < s.map_columns && dy / 10 < s.map_rows;
}

static inline int32_t map_index(const SearchGrid& s, Position p) {
    assert(on_map(s, p));
    return (p.y - s.map_corner.y) / 10 * s.map_columns + (p.x - s.map_corner.x) / 10;
}

static void mark_map(SearchGrid& s, const Hop& m, bool lay) {
    const Position to = hop_end(m);
    const Position low = (to.x < m.from.x || to.y < m.from.y) ? to : m.from;
    const uint8_t hop_bit = is_horizontal(m.h) ? RightHopMark : DownHopMark;
    if (lay) {
        s.map[map_index(s, low)] |= hop_bit;
        s.map[map_index(s, to)] |= PointMark;
    } else {
        s.map[map_index(s, low)] &= static_cast<uint8_t>(~hop_bit);
        s.map[map_index(s, to)] &= static_cast<uint8_t>(~PointMark);
    }
}

void lay_hop(SearchGrid& s, const Hop& m) {
    // A probe lays at most search_reach hops of each goat, from lattice points
    // on the map to lattice points on the map.
    assert(s.laid_count < 2 * search_reach);
    assert(is_heading(m.h) && on_map(s, m.from) && on_map(s, hop_end(m)));
    const MapBox& was = s.laid_box[s.laid_count];
    MapBox& box = s.laid_box[s.laid_count + 1];
    box = was;
    const Position ends[2] = { m.from, hop_end(m) };
    for (const Position p : ends) {
        const int32_t col = (p.x - s.map_corner.x) / 10, row = (p.y - s.map_corner.y) / 10;
        if (col < box.left) box.left = col;
        if (col > box.right) box.right = col;
        if (row < box.top) box.top = row;
        if (row > box.bottom) box.bottom = row;
    }
    s.laid[s.laid_count++] = m;
    mark_map(s, m, true);
}

void lift_hop(SearchGrid& s) {
    assert(s.laid_count > 0);
    s.laid_count--;
    mark_map(s, s.laid[s.laid_count], false);
}

// Window coordinates of lattice point p around origin g; false when outside.
static inline bool window_of(const SearchGrid& s, int32_t g, Position p, int32_t* col, int32_t* row) {
    const int32_t dx = p.x - s.origin[g].x, dy = p.y - s.origin[g].y;
    const int32_t c = dx / 10, r = dy / 10;
    if (c * 10 != dx || r * 10 != dy) return false;
    *col = c + search_reach;
    *row = r + search_reach;
    return static_cast<uint32_t>(*col) < search_span && static_cast<uint32_t>(*row) < search_span;
}

// free_run over the bare grid, remembered per window point and heading.
static int32_t base_run(SearchGrid& s, int32_t g, Position at, Heading h, int32_t cap) {
    const Arena& a = *s.arena;
    if (cap <= 0) return 0;
    int32_t col, row;
    if (!window_of(s, g, at, &col, &row)) return scan_run(a, at.x, at.y, h, cap);
    int32_t& run = s.bare[g][row][col][h].run;
    int32_t& scanned = s.bare[g][row][col][h].scanned;
    if (scanned >= 0 && (run < scanned || cap <= scanned)) return run < cap ? run : cap;
    if (scanned < 0) {
        run = scan_run(a, at.x, at.y, h, cap);
    } else {
        // All `scanned` cells were free: go on from the last of them, whose own
        // cell a free run never examines.
        const HeadingStep st = heading_steps[h];
        run = scanned + scan_run(a, at.x + scanned * st.dx, at.y + scanned * st.dy, h, cap - scanned);
    }
    scanned = cap;
    return run;
}

// The run cut at the first laid mark on the map, walking hop by hop from a
// lattice point inside the map.
static int32_t cut_by_map(const SearchGrid& s, Position at, Heading h, int32_t run) {
    const int32_t col = (at.x - s.map_corner.x) / 10, row = (at.y - s.map_corner.y) / 10;
    const uint8_t* here = s.map + row * s.map_columns + col;
    // Only the box around the laid hops holds marks: a run that misses it, or
    // the part of a run beyond it, reads nothing.
    const MapBox& box = s.laid_box[s.laid_count];
    int32_t room;  // hops that can still meet a mark
    int32_t step;  // map offset of one hop
    if (is_horizontal(h)) {
        if (row < box.top || row > box.bottom) return run;
    } else if (col < box.left || col > box.right) {
        return run;
    }
    switch (h) {
        case Right: room = box.right - col + 1; step = 1; break;
        case Down: room = box.bottom - row + 1; step = s.map_columns; break;
        case Left: room = col - box.left; step = -1; break;
        default: room = row - box.top; step = -s.map_columns; break;
    }
    // The hop mark of a Right or Down hop sits on its near end, of a Left or Up hop on its far end.
    const uint8_t hop_bit = is_horizontal(h) ? RightHopMark : DownHopMark;
    const int32_t hop_at = (h == Right || h == Down) ? 0 : step;
    for (int32_t j = 0, walked = 0; j < room && walked < run; j++, walked += 10) {
        const uint8_t* near = here + j * step;
        if (near[hop_at] & hop_bit) return walked;
        if (near[step] & PointMark) return walked + 9 < run ? walked + 9 : run;
    }
    return run;
}

int32_t search_run(SearchGrid& s, int32_t g, Position at, Heading h, int32_t cap) {
    assert(static_cast<uint32_t>(g) <= 1u && is_heading(h));
    int32_t run = base_run(s, g, at, h, cap);
    if (s.laid_count == 0 || run == 0) return run;
    assert(on_map(s, at));
    return cut_by_map(s, at, h, run);
}

int32_t cut_by_hop(Position x, Heading k, int32_t cap, const Hop& m) {
    if (cap <= 0) return cap;
    const HeadingStep ks = heading_steps[k], ms = heading_steps[m.h];
    int32_t s;  // the step along the ray that first lands on the hop
    if (perpendicular(k, m.h)) {
        int32_t t;  // which of the hop's ten cells it lands on
        if (ks.dx != 0) {
            s = (m.from.x - x.x) * ks.dx;
            t = (x.y - m.from.y) * ms.dy;
        } else {
            s = (m.from.y - x.y) * ks.dy;
            t = (x.x - m.from.x) * ms.dx;
        }
        if (t < 1 || t > 10) return cap;
    } else {
        // Same axis: on the same line the hop covers an interval of it.
        int32_t u, start, ku, mu;
        if (ks.dx != 0) {
            if (x.y != m.from.y) return cap;
            u = x.x; start = m.from.x; ku = ks.dx; mu = ms.dx;
        } else {
            if (x.x != m.from.x) return cap;
            u = x.y; start = m.from.y; ku = ks.dy; mu = ms.dy;
        }
        const int32_t lo = mu > 0 ? start + 1 : start - 10;
        const int32_t hi = mu > 0 ? start + 10 : start - 1;
        if (ku > 0) {
            s = lo - u > 1 ? lo - u : 1;
            if (u + s > hi) return cap;
        } else {
            s = u - hi > 1 ? u - hi : 1;
            if (u - s < lo) return cap;
        }
    }
    if (s < 1 || s > cap) return cap;
    return s - 1;
}

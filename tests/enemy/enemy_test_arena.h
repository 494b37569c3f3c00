// Test helpers for the enemy controller: an arena sized from a monitor and
// freed on scope exit, and ways to lay trails into its grid by hand.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>
#include "core/arena.h"
#include "core/match.h"

struct TestArena {
    Arena a{};
    TestArena(int32_t mw, int32_t mh) { size_arena(&a, mw, mh); }
    ~TestArena() { free_arena(&a); }
    TestArena(const TestArena&) = delete;
    TestArena& operator=(const TestArena&) = delete;
};

// A straight run of trail from (x0, y0) to (x1, y1) inclusive, horizontal or vertical.
struct TrailRun { int32_t x0, y0, x1, y1; };

inline void mark_cell(Arena& a, int32_t x, int32_t y, Cell v = PlayerTrail) {
    a.occupancy[cell_index(a, x, y)] = v;
}

inline void mark_runs(Arena& a, const std::vector<TrailRun>& runs, Cell v = PlayerTrail) {
    for (const TrailRun& r : runs) {
        const int32_t dx = r.x1 > r.x0 ? 1 : (r.x1 < r.x0 ? -1 : 0);
        const int32_t dy = r.y1 > r.y0 ? 1 : (r.y1 < r.y0 ? -1 : 0);
        for (int32_t x = r.x0, y = r.y0;; x += dx, y += dy) {
            mark_cell(a, x, y, v);
            if (x == r.x1 && y == r.y1) break;
        }
    }
}

inline void clear_grid(Arena& a) {
    memset(a.occupancy, 0, arena_cells(a));
}

inline std::vector<uint8_t> grid_copy(const Arena& a) {
    return std::vector<uint8_t>(a.occupancy, a.occupancy + arena_cells(a));
}

// The rng state after n draws from s.
inline uint32_t state_after_draws(uint32_t s, int32_t n) {
    Match m{};
    m.rng_state = s;
    for (int32_t i = 0; i < n; i++) xorshift32_next(m);
    return m.rng_state;
}

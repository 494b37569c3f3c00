// The arena: its size (from the monitor), the occupancy grid of trails, and the
// queries the match step and the enemy make on it. The arena owns three blocks,
// taken once by size_arena and given back by free_arena.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/heading.h"

// Grid cell values: which goat's trail covers a position.
enum Cell : uint8_t { Free = 0, PlayerTrail = 1, EnemyTrail = 2 };
// NOTE: the enemy's scans read eight cells as one word: a cell is one byte.
static_assert(sizeof(Cell) == 1, "one byte per cell");

struct Position { int32_t x, y; };

struct Arena {
    int32_t width;            // W, a multiple of 10, at least 600
    int32_t height;           // H, a multiple of 10, at least 280
    int32_t stride;           // W + 1
    int32_t client_width;     // W + 49: the window layout's width
    int32_t client_height;    // H + 244
    int32_t lattice_columns;  // W / 10 + 1
    int32_t lattice_rows;     // H / 10 + 1
    int32_t enemy_start_y;
    int32_t player_start_y;
    Cell* occupancy;          // (H + 1) * stride cells of one byte each
    uint8_t* reach_visited;   // lattice_columns * lattice_rows bytes of enemy scratch
    Position* reach_queue;    // lattice_columns * lattice_rows slots of enemy scratch
};

// The picture of the arena, one 0x00RRGGBB word per position, same index as the grid.
// pixels is null where there is no picture (self-check, headless play).
struct ArenaImage {
    uint32_t* pixels;
};

constexpr uint32_t trail_colours[2] = { 0x00464B55u, 0x001751C2u };

struct ArenaSize {
    int32_t width, height;
};
// The arena's W and H for a monitor of mw x mh pixels.
ArenaSize arena_size_for(int32_t mw, int32_t mh);
// Fills every field from a monitor of mw x mh pixels and takes the three blocks
// (grid zeroed). False when any allocation failed; then none is held.
bool size_arena(Arena* arena, int32_t mw, int32_t mh);
// Gives back the three blocks; safe on an arena that holds none.
void free_arena(Arena* arena);

// Positions in the grid, and pixels in an arena image: (H + 1) * stride.
inline size_t arena_cells(const Arena& a) {
    return static_cast<size_t>(a.height + 1) * static_cast<size_t>(a.stride);
}

inline int64_t cell_index(const Arena& a, int32_t x, int32_t y) {
    return static_cast<int64_t>(y) * a.stride + x;
}
inline bool is_lattice_point(int32_t x, int32_t y) { return x % 10 == 0 && y % 10 == 0; }
inline bool is_inner_lattice_point(const Arena& a, int32_t x, int32_t y) {
    return x > 0 && x < a.width && y > 0 && y < a.height && is_lattice_point(x, y);
}

// Walls (on or beyond the border lines) are blocked whatever the grid holds.
inline bool is_blocked(const Arena& a, int32_t x, int32_t y) {
    if (x <= 0 || x >= a.width || y <= 0 || y >= a.height) return true;
    return a.occupancy[cell_index(a, x, y)] != 0;
}

// Consecutive free positions beyond (x, y) along heading h (0..3), at most cap.
// (x, y) itself is never examined; any coordinates are accepted.
int32_t free_run(const Arena& a, int32_t x, int32_t y, Heading h, int32_t cap);

// Marks goat g's trail at (x, y) (open ground) in the grid and, when there is a
// picture, paints it two pixels wide: the extra pixel below a horizontal run or
// right of a vertical one, left out where it would land on a wall or a trail.
void mark_trail(Arena& a, ArenaImage* image, int32_t g, Heading heading, int32_t x, int32_t y);

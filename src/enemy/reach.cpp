// Breadth-first flood fill over lattice points (reach_count).
#include "enemy/reach.h"
#include <cstring>
#include "enemy/grid_scan.h"

// The four hop tests of the fill, reading the ten cells after the cell at p.
static inline bool hop_right_free(const Cell* p) {
    uint16_t tail;
    memcpy(&tail, p + 9, 2);
    return (load8(p + 1) | tail) == 0;
}
static inline bool hop_left_free(const Cell* p) {
    uint16_t tail;
    memcpy(&tail, p - 10, 2);
    return (load8(p - 8) | tail) == 0;
}
static inline bool hop_column_free(const Cell* p, int64_t step) {
    return (p[step] | p[2 * step] | p[3 * step] | p[4 * step] | p[5 * step] | p[6 * step] | p[7 * step] |
            p[8 * step] | p[9 * step] | p[10 * step]) == 0;
}

static inline int64_t visited_index(const Arena& a, int32_t x, int32_t y) {
    return static_cast<int64_t>(y / 10) * a.lattice_columns + x / 10;
}

// The fill from an inner lattice point, where every queued point is an inner
// lattice point too. The wall lines' points and the forbidden point are marked
// visited before it starts, which turns all the skip tests into one byte read;
// the queue holds each point's grid cell and lattice index (in x and y) rather
// than its coordinates, so a neighbour is one addition away.
static int32_t fill_from_inner_point(Arena& a, Position start, Position forbidden, int32_t cap) {
    uint8_t* visited = a.reach_visited;
    Position* queue = a.reach_queue;
    const int32_t columns = a.lattice_columns, rows = a.lattice_rows;
    memset(visited, 1, static_cast<size_t>(columns));
    memset(visited + static_cast<int64_t>(rows - 1) * columns, 1, static_cast<size_t>(columns));
    for (int32_t r = 1; r < rows - 1; r++) {
        visited[static_cast<int64_t>(r) * columns] = 1;
        visited[static_cast<int64_t>(r) * columns + columns - 1] = 1;
    }
    // Only a lattice point can be a neighbour, so only then can the forbidden point matter.
    if (forbidden.x > 0 && forbidden.x < a.width && forbidden.y > 0 && forbidden.y < a.height &&
        is_lattice_point(forbidden.x, forbidden.y)) {
        visited[visited_index(a, forbidden.x, forbidden.y)] = 1;
    }
    const int32_t start_point = static_cast<int32_t>(visited_index(a, start.x, start.y));
    queue[0] = { static_cast<int32_t>(cell_index(a, start.x, start.y)), start_point };
    visited[start_point] = 1;
    if (cap <= 1) return 1;

    const Cell* grid = a.occupancy;
    const int32_t stride = a.stride;
    const int32_t down_cells = 10 * stride;
    int32_t count = 1;
    int32_t head = 0;
    do {
        const int32_t cell = queue[head].x, point = queue[head].y;
        const Cell* here = grid + cell;
        // Neighbours in the order Right, Down, Left, Up.
        if (!visited[point + 1] && hop_right_free(here)) {
            visited[point + 1] = 1;
            queue[count++] = { cell + 10, point + 1 };
        }
        if (!visited[point + columns] && hop_column_free(here, stride)) {
            visited[point + columns] = 1;
            queue[count++] = { cell + down_cells, point + columns };
        }
        if (!visited[point - 1] && hop_left_free(here)) {
            visited[point - 1] = 1;
            queue[count++] = { cell - 10, point - 1 };
        }
        if (!visited[point - columns] && hop_column_free(here, -stride)) {
            visited[point - columns] = 1;
            queue[count++] = { cell - down_cells, point - columns };
        }
        head++;
    } while (head < count && count < cap);
    return count;
}

int32_t reach_count(Arena& a, Position start, Position forbidden, int32_t cap) {
    // A start off the grid would index the scratch out of bounds, and nothing can
    // be reached from there without crossing a wall line.
    if (start.x < 0 || start.y < 0 || start.x > a.width || start.y > a.height) return 1;
    // NOTE: a full clear costs about as much as filling a few dozen points;
    // measured, a generation scheme bought nothing worth the extra state.
    memset(a.reach_visited, 0, static_cast<size_t>(a.lattice_columns) * a.lattice_rows);
    if (is_inner_lattice_point(a, start.x, start.y)) return fill_from_inner_point(a, start, forbidden, cap);
    uint8_t* visited = a.reach_visited;
    Position* queue = a.reach_queue;
    queue[0] = start;
    visited[visited_index(a, start.x, start.y)] = 1;
    if (cap <= 1) return 1;

    const int64_t stride = a.stride;
    const int32_t w = a.width, h = a.height;
    int32_t count = 1;
    int32_t head = 0;
    do {
        const Position p = queue[head];
        const Cell* cell = a.occupancy + cell_index(a, p.x, p.y);
        // Only the start can lie on a wall line, where a row or column is closed.
        const bool row_open = p.y > 0 && p.y < h;
        const bool column_open = p.x > 0 && p.x < w;
        // Neighbours in the order Right, Down, Left, Up; each hop is read only
        // when the cheaper tests have let its end point through.
        if (row_open && p.x + 10 < w && !(p.x + 10 == forbidden.x && p.y == forbidden.y)) {
            uint8_t& v = visited[visited_index(a, p.x + 10, p.y)];
            if (!v && hop_right_free(cell)) { v = 1; queue[count++] = { p.x + 10, p.y }; }
        }
        if (column_open && p.y + 10 < h && !(p.x == forbidden.x && p.y + 10 == forbidden.y)) {
            uint8_t& v = visited[visited_index(a, p.x, p.y + 10)];
            if (!v && hop_column_free(cell, stride)) { v = 1; queue[count++] = { p.x, p.y + 10 }; }
        }
        if (row_open && p.x - 10 > 0 && !(p.x - 10 == forbidden.x && p.y == forbidden.y)) {
            uint8_t& v = visited[visited_index(a, p.x - 10, p.y)];
            if (!v && hop_left_free(cell)) { v = 1; queue[count++] = { p.x - 10, p.y }; }
        }
        if (column_open && p.y - 10 > 0 && !(p.x == forbidden.x && p.y - 10 == forbidden.y)) {
            uint8_t& v = visited[visited_index(a, p.x, p.y - 10)];
            if (!v && hop_column_free(cell, -stride)) { v = 1; queue[count++] = { p.x, p.y - 10 }; }
        }
        head++;
    } while (head < count && count < cap);
    return count;
}

// Arena sizing, the free-run count and trail marking.
#include "core/arena.h"
#include <cstdlib>

ArenaSize arena_size_for(int32_t mw, int32_t mh) {
    // NOTE: 7 * mw is formed in 32 bits as on the original target; monitor sizes
    // are far below the overflow point.
    const int32_t qw = (7 * mw) / 100;
    const int32_t qh = (7 * mh) / 100;
    return ArenaSize{ 10 * qw < 600 ? 600 : 10 * qw, 10 * qh < 280 ? 280 : 10 * qh };
}

bool size_arena(Arena* a, int32_t mw, int32_t mh) {
    const ArenaSize size = arena_size_for(mw, mh);
    a->width = size.width;
    a->height = size.height;
    a->stride = a->width + 1;
    a->client_width = a->width + 49;
    a->client_height = a->height + 244;
    a->lattice_columns = a->width / 10 + 1;
    a->lattice_rows = a->height / 10 + 1;
    a->enemy_start_y = 10 * ((a->height / 2 - 25) / 10);
    a->player_start_y = a->enemy_start_y + 50;

    int64_t points = static_cast<int64_t>(a->lattice_columns) * a->lattice_rows;
    a->occupancy = static_cast<Cell*>(calloc(arena_cells(*a), sizeof(Cell)));
    a->reach_visited = static_cast<uint8_t*>(calloc(static_cast<size_t>(points), 1));
    a->reach_queue = static_cast<Position*>(calloc(static_cast<size_t>(points), sizeof(Position)));
    if (!a->occupancy || !a->reach_visited || !a->reach_queue) {
        free_arena(a);
        return false;
    }
    return true;
}

void free_arena(Arena* a) {
    free(a->occupancy);
    free(a->reach_visited);
    free(a->reach_queue);
    a->occupancy = nullptr;
    a->reach_visited = nullptr;
    a->reach_queue = nullptr;
}

int32_t free_run(const Arena& a, int32_t x, int32_t y, Heading h, int32_t cap) {
    // NOTE: a start beyond the far wall would make the limit reach through the
    // wall and past the grid's end; its first position is a wall anyway, so the
    // run is 0 without reading the grid.
    int32_t limit;
    if (is_horizontal(h)) {
        if (y <= 0 || y >= a.height || x < 0 || x > a.width) return 0;
        limit = h == Right ? a.width - x - 1 : x - 1;
    } else {
        if (x <= 0 || x >= a.width || y < 0 || y > a.height) return 0;
        limit = h == Down ? a.height - y - 1 : y - 1;
    }
    int32_t n = cap < limit ? cap : limit;
    if (n <= 0) return 0;
    // The limit stops the walk at the last open position, so it never reaches a wall.
    const int64_t step = static_cast<int64_t>(heading_steps[h].dy) * a.stride + heading_steps[h].dx;
    const Cell* cell = a.occupancy + cell_index(a, x, y);
    for (int32_t i = 0; i < n; i++) {
        cell += step;
        if (*cell != 0) return i;
    }
    return n;
}

void mark_trail(Arena& a, ArenaImage* image, int32_t g, Heading heading, int32_t x, int32_t y) {
    a.occupancy[cell_index(a, x, y)] = static_cast<Cell>(g + 1);
    if (!image || !image->pixels) return;
    uint32_t colour = trail_colours[g];
    image->pixels[cell_index(a, x, y)] = colour;
    int32_t x2 = is_horizontal(heading) ? x : x + 1;
    int32_t y2 = is_horizontal(heading) ? y + 1 : y;
    if (!is_blocked(a, x2, y2)) image->pixels[cell_index(a, x2, y2)] = colour;
}

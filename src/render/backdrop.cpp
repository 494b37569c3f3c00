// The graph-paper backdrop under the trails.
#include "render/scenery.h"
#include <cstring>

// Fills the scenery's image from a ready picture, or with ruled paper while that picture is absent
// or still marked as coming.
void paint_backdrop(const Arena& a, Scenery* scenery) {
    if (!scenery || !scenery->image.pixels) return;
    uint32_t* pixels = scenery->image.pixels;
    if (scenery->pictures.backdrop.pixels && !scenery->pictures.coming) {
        // One flat copy: the picture must have the image's stride and arena_cells(a) pixels.
        memcpy(pixels, scenery->pictures.backdrop.pixels, arena_cells(a) * sizeof(uint32_t));
        return;
    }
    paint_graph_paper(a, pixels);
}

void paint_graph_paper(const Arena& a, uint32_t* pixels) {
    // Both bounds are inclusive, so pixels needs height + 1 rows.
    for (int32_t y = 0; y <= a.height; y++) {
        uint32_t* row = pixels + static_cast<int64_t>(y) * a.stride;
        if (y == 0 || y == a.height) {
            for (int32_t x = 0; x <= a.width; x++) row[x] = border_colour;
            continue;
        }
        // Row 20 is ruled throughout, row 23 only at x = 10, 20 and so on.
        uint32_t fill = y % 10 == 0 ? lattice_line_colour : paper_colour;
        for (int32_t x = 1; x < a.width; x++) row[x] = x % 10 == 0 ? lattice_line_colour : fill;
        row[0] = border_colour;
        row[a.width] = border_colour;
    }
}

// The nine polygons of the goat figure, given along and across the heading and
// turned onto the screen for the goat's current heading.
#include "render/goat_figure.h"
#include "core/arena.h"
#include "core/heading.h"
#include "render/screen_layout.h"

namespace {

// A vertex (a, b): a forward along the heading, b to the goat's right.
struct FigurePoint {
    int32_t a, b;
};

struct FigurePolygon {
    FigurePoint points[6];
    int32_t count;
    int32_t colour;  // a GoatColour column, or one of the two shared colours below
    bool shadow;     // moved by (+2, +3) on the screen whatever the heading
};

constexpr int32_t shadow_colour_slot = -1;
constexpr int32_t patch_colour_slot = -2;

// In drawing order: each lobe before its patch, both lobes before the body, so
// the body hides the lobes' inner ends; back, shade and highlight lie inside it.
constexpr FigurePolygon figure[9] = {
    { { { 11, 0 }, { -9, 7 }, { -9, -7 } }, 3, shadow_colour_slot, true },
    { { { 1, -2 }, { 2, -6 }, { 7, -8 }, { 12, -6 }, { 7, -5 }, { 5, -2 } }, 6, BodyColour, false },
    { { { 3, -5 }, { 7, -7 }, { 10, -6 }, { 6, -5 } }, 4, patch_colour_slot, false },
    { { { 1, 2 }, { 2, 6 }, { 7, 8 }, { 12, 6 }, { 7, 5 }, { 5, 2 } }, 6, BodyColour, false },
    { { { 3, 5 }, { 7, 7 }, { 10, 6 }, { 6, 5 } }, 4, patch_colour_slot, false },
    { { { 11, 0 }, { -9, 7 }, { -9, -7 } }, 3, BodyColour, false },
    { { { 8, 0 }, { -7, 5 }, { -7, -5 } }, 3, BackColour, false },
    { { { 8, 0 }, { -7, 5 }, { -7, 0 } }, 3, ShadeColour, false },
    { { { 6, 0 }, { -6, 0 }, { -6, -4 } }, 3, HighlightColour, false },
};

}  // namespace

Point goat_anchor(int32_t x, int32_t y) {
    // NOTE: both goats start a stage on x = 0, inside the wall; drawing them at
    // x = 11 keeps the Ready figures on the paper.
    return Point{ arena_origin.x + (x == 0 ? 11 : x), arena_origin.y + y };
}

Rect goat_figure_box(int32_t x, int32_t y, Heading heading) {
    if (!is_heading(heading)) return Rect{ 0, 0, 0, 0 };
    const int32_t dx = heading_steps[heading].dx;
    const int32_t dy = heading_steps[heading].dy;
    const Point anchor = goat_anchor(x, y);
    Rect box = { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN };
    for (const FigurePolygon& poly : figure) {
        const int32_t ox = anchor.x + (poly.shadow ? 2 : 0);
        const int32_t oy = anchor.y + (poly.shadow ? 3 : 0);
        for (int32_t k = 0; k < poly.count; k++) {
            const FigurePoint p = poly.points[k];
            const int32_t sx = ox + p.a * dx - p.b * dy, sy = oy + p.a * dy + p.b * dx;
            if (sx < box.left) box.left = sx;
            if (sy < box.top) box.top = sy;
            if (sx > box.right) box.right = sx;
            if (sy > box.bottom) box.bottom = sy;
        }
    }
    // A pixel is filled when its centre is inside, so none lies at or beyond
    // the largest vertex coordinate: the vertices' box, right and bottom excluded.
    return box;
}

void draw_goat(DrawSurface* s, const Match& m, int32_t g) {
    if (g != player_goat && g != enemy_goat) return;
    const Goat& goat = m.goats[g];
    if (!is_heading(goat.heading)) return;
    const int32_t dx = heading_steps[goat.heading].dx;
    const int32_t dy = heading_steps[goat.heading].dy;
    const Point anchor = goat_anchor(goat.x, goat.y);
    for (const FigurePolygon& poly : figure) {
        Point screen[6];
        const int32_t ox = anchor.x + (poly.shadow ? 2 : 0);
        const int32_t oy = anchor.y + (poly.shadow ? 3 : 0);
        for (int32_t k = 0; k < poly.count; k++) {
            const FigurePoint p = poly.points[k];
            screen[k] = Point{ ox + p.a * dx - p.b * dy, oy + p.a * dy + p.b * dx };
        }
        uint32_t colour = poly.colour == shadow_colour_slot  ? goat_shadow_colour
                          : poly.colour == patch_colour_slot ? lobe_patch_colour
                                                             : goat_colours[g][poly.colour];
        fill_polygon(s, screen, poly.count, colour);
    }
}

// The goat figure: nine flat polygons that turn with the goat's heading, and
// the two goats' colours.
#pragma once
#include <cstdint>
#include "core/match.h"
#include "render/surface.h"

// Columns of a goat's colour row.
enum GoatColour : int32_t { BodyColour = 0, BackColour = 1, HighlightColour = 2, ShadeColour = 3, TrailColour = 4 };

// Row 0 the player's goat, row 1 the enemy's; 0x00RRGGBB words.
constexpr uint32_t goat_colours[2][5] = {
    { rgb(45, 47, 54), rgb(89, 94, 104), rgb(186, 194, 210), rgb(63, 67, 78), rgb(70, 75, 85) },
    { rgb(18, 50, 110), rgb(40, 110, 227), rgb(133, 219, 255), rgb(32, 64, 155), rgb(23, 81, 194) },
};
constexpr uint32_t goat_shadow_colour = rgb(173, 157, 133);
constexpr uint32_t lobe_patch_colour = rgb(244, 209, 147);

// Layout pixel of a goat's arena position (x, y), from the layout's arena origin;
// a goat on x = 0 is drawn as if it stood on x = 11.
Point goat_anchor(int32_t x, int32_t y);

// The smallest rectangle holding every pixel the figure of a goat at (x, y)
// with this heading can fill, shadow included; empty for a heading out of range.
Rect goat_figure_box(int32_t x, int32_t y, Heading heading);

// Draws goat g (0 or 1) of the match from its x, y and heading; a goat number or
// heading out of range draws nothing.
void draw_goat(DrawSurface* s, const Match& m, int32_t g);

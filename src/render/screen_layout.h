// Where everything in the window's layout lies, worked out once from the arena's
// size: the layout's own size (the client area the window asks for and the
// ScreenBuffer's size), the boxes the composition draws into and the damage
// record repaints, and the arena origin the goat figure is placed from.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "render/surface.h"

// Where arena position (0, 0) lies in the layout, whatever the arena's size.
constexpr Point arena_origin = { 24, 158 };
constexpr int32_t panel_count = 3;

struct ScreenLayout {
    int32_t client_width;              // the whole layout: W + 49
    int32_t client_height;             // H + 244
    Rect arena;                        // the arena image, (W + 1) x (H + 1) from arena_origin; goats are clipped to it
    Rect frame;                        // the arena's frame: the image and a 3-pixel band round it
    int32_t panel_left[panel_count];   // stage, score, time
    int32_t panel_width;
    int32_t title_scale;               // 6 for an arena 800 wide or more, else 5
    Point title;                       // the title's first character (its shadow falls 3 right, 4 down)
    Point credits;
    Point left_legend, right_legend;
    Point help_line;
    int32_t help_line_scale;           // 2 for an arena 800 wide or more, else 1
    Rect banner;                       // the state banner's box, centred under the arena image's middle
};

// The layout of an arena's window, from its W and H alone.
ScreenLayout screen_layout(const Arena& a);

// A panel at x of width w: its box, the rectangle its caption's text covers, and
// the rectangle its value's text covers (empty for an empty value).
Rect panel_box(int32_t x, int32_t w);
// The accent bar along the top of a panel's box, 2 pixels high, and of the banner's, 3.
Rect panel_accent_box(Rect box);
Rect banner_accent_box(Rect banner);
Rect panel_caption_box(int32_t x, int32_t w, const char* caption);
Rect panel_value_box(int32_t x, int32_t w, const char* value);
// The scale of a value of n characters in a panel w wide: the largest up to 3 at which it fits.
int32_t panel_value_scale(int32_t w, int32_t n);
// Where a banner's title and hint of n characters start in the banner's box.
Point banner_title_at(Rect banner, int32_t n);
Point banner_hint_at(Rect banner, int32_t n);

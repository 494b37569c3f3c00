// The layout's coordinates, every one derived from the arena's width W and height H.
#include "render/screen_layout.h"
#include "render/bitmap_text.h"

ScreenLayout screen_layout(const Arena& a) {
    const int32_t w = a.width, h = a.height;
    ScreenLayout l;
    // Across: the arena image (W + 1), its frame (3 a side) and 21-pixel margins;
    // down: the title and panels above it, the legends and help line below.
    l.client_width = w + 49;
    l.client_height = h + 244;
    const int32_t cw = l.client_width;
    l.arena = Rect{ arena_origin.x, arena_origin.y, arena_origin.x + w + 1, arena_origin.y + h + 1 };
    l.frame = Rect{ l.arena.left - 3, l.arena.top - 3, l.arena.right + 3, l.arena.bottom + 3 };
    l.panel_width = (w - 20) / 3;
    for (int32_t i = 0; i < panel_count; i++) l.panel_left[i] = arena_origin.x + i * (l.panel_width + 10);
    const bool wide = w >= 800;
    l.title_scale = wide ? 6 : 5;
    l.title = Point{ (cw - 80 * l.title_scale) / 2, 12 };
    l.credits = Point{ cw / 2 - 128, 65 };
    l.left_legend = Point{ arena_origin.x, h + 175 };
    l.right_legend = Point{ cw - 280, h + 175 };
    l.help_line_scale = wide ? 2 : 1;
    l.help_line = Point{ cw / 2 - (wide ? 304 : 152), h + 207 };
    const int32_t cx = cw / 2, my = h / 2;
    l.banner = Rect{ cx - 286, my + 113, cx + 286, my + 203 };
    return l;
}

Rect panel_box(int32_t x, int32_t w) { return Rect{ x, 91, x + w, 147 }; }

Rect panel_accent_box(Rect box) { return Rect{ box.left, box.top, box.right, box.top + 2 }; }

Rect banner_accent_box(Rect banner) { return Rect{ banner.left, banner.top, banner.right, banner.top + 3 }; }

Rect panel_caption_box(int32_t x, int32_t w, const char* caption) {
    return text_box(x + w / 2 - 8 * text_length(caption), 98, 2, caption);
}

int32_t panel_value_scale(int32_t w, int32_t n) {
    // n must not be 0. With w = 260, 10 characters give 3 and 12 give 2.
    const int32_t fit = w / (8 * n);
    return fit < 3 ? fit : 3;
}

Rect panel_value_box(int32_t x, int32_t w, const char* value) {
    const int32_t n = text_length(value);
    // Returns before panel_value_scale would divide by zero.
    if (n == 0) return Rect{ x, 119, x, 119 };
    const int32_t v = panel_value_scale(w, n);
    return text_box(x + w / 2 - 4 * n * v, 119, v, value);
}

// The banner's box is 572 wide, so its centre is the layout's centre line.
Point banner_title_at(Rect banner, int32_t n) { return Point{ banner.left + 286 - 16 * n, banner.top + 13 }; }
// Half of n characters at scale 2.
Point banner_hint_at(Rect banner, int32_t n) { return Point{ banner.left + 286 - 8 * n, banner.top + 59 }; }

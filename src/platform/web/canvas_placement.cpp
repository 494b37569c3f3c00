// The desktop's window placement with a frame of 0 and the viewport as the work area.
#include "platform/web/canvas_placement.h"
#include <cmath>

CanvasPlacement place_canvas(int32_t layout_w, int32_t layout_h, int32_t view_w, int32_t view_h, bool fullscreen) {
    if (fullscreen) return CanvasPlacement{ 0, 0, view_w, view_h };
    // NOTE: the same truncating 32-bit steps as the desktop's placement, height
    // first: a different order or rounding would shift the picture by a pixel.
    int32_t w = layout_w, h = layout_h;
    if (h > view_h && view_h > 0) {
        w = w * view_h / h;
        h = view_h;
    }
    int32_t x;
    if (w > view_w && view_w > 0) {
        h = h * view_w / w;
        w = view_w;
        x = 0;
    } else {
        x = (view_w - w) / 2;
    }
    const int32_t y = (view_h - h) / 2;
    return CanvasPlacement{ x, y, w, h };
}

LayoutSize layout_of_placement(int32_t placed_w, int32_t placed_h, int32_t min_w, int32_t min_h, int32_t view_w,
                               int32_t view_h) {
    // Where both sizes that halve to the smallest client land the same way, the
    // game's layout decides: its width is odd and its height even.
    const int32_t widths[2] = { 2 * min_w - 1, 2 * min_w };
    const int32_t heights[2] = { 2 * min_h, 2 * min_h - 1 };
    for (int32_t lw : widths) {
        for (int32_t lh : heights) {
            if (lw < placed_w || lh < placed_h) continue;
            const CanvasPlacement p = place_canvas(lw, lh, view_w, view_h, false);
            if (p.width == placed_w && p.height == placed_h) return LayoutSize{ lw, lh };
        }
    }
    // A work area smaller than half the layout: the smallest client is the
    // placed one, and the layout cannot be told.
    return LayoutSize{ placed_w, placed_h };
}

int32_t device_pixels(double css_pixels, double device_pixel_ratio) {
    const double device = std::floor(css_pixels * device_pixel_ratio + 0.5);
    if (!(device > 0)) return 0;
    if (device > 1e9) return 1000000000;
    return static_cast<int32_t>(device);
}

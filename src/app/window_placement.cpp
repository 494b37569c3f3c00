// Window rectangle arithmetic, in 32-bit integers with truncating divisions.
#include "app/window_placement.h"

// Fits the framed window to the work area's height, then its width, and centres it; the resulting
// client size caps the minimum size.
WindowPlacement place_window(int32_t cw, int32_t ch, WindowFrame frame, int32_t wx, int32_t wy, int32_t ww,
                             int32_t wh) {
    int32_t ow = cw + frame.left + frame.right;
    int32_t oh = ch + frame.top + frame.bottom;
    if (oh > wh && wh > 0) {
        // Scaled before oh changes, as the ratio needs the old height: 1000 x 1200 in 900 rows
        // becomes 750 x 900.
        ow = ow * wh / oh;
        oh = wh;
    }
    int32_t x;
    if (ow > ww && ww > 0) {
        oh = oh * ww / ow;
        ow = ww;
        x = wx;
    } else {
        x = wx + (ww - ow) / 2;
    }
    int32_t y = wy + (wh - oh) / 2;
    WindowPlacement p = { x, y, ow, oh, ow - frame.left - frame.right, oh - frame.top - frame.bottom, cw, ch };
    return p;
}

static int32_t smallest_side(int32_t layout, int32_t placed) {
    const int32_t half = layout / 2 + layout % 2;
    const int32_t side = half < placed ? half : placed;
    // The placed client can be zero or less when the frame outgrows a shrunken window.
    return side > 1 ? side : 1;
}

ClientSize minimum_client_size(int32_t lw, int32_t lh, const WindowPlacement& p) {
    return ClientSize{ smallest_side(lw, p.client_width), smallest_side(lh, p.client_height) };
}

// Word-to-bytes conversion for the canvas: the game's words hold red in bits 16
// to 23 and blue in bits 0 to 7; the canvas wants red first in memory.
#include "platform/web/frame_rgba.h"

Rect clip_rect(Rect r, int32_t width, int32_t height) {
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > width) r.right = width;
    if (r.bottom > height) r.bottom = height;
    if (r.left >= r.right || r.top >= r.bottom) return Rect{ 0, 0, 0, 0 };
    return r;
}

bool convert_rect_to_rgba(const PixelView& frame, Rect r, uint8_t* rgba) {
    r = clip_rect(r, frame.width, frame.height);
    if (r.left >= r.right) return false;
    for (int32_t y = r.top; y < r.bottom; y++) {
        const uint32_t* from = frame.pixels + static_cast<int64_t>(y) * frame.stride;
        uint8_t* to = rgba + (static_cast<int64_t>(y) * frame.width + r.left) * 4;
        for (int32_t x = r.left; x < r.right; x++, to += 4) {
            const uint32_t p = from[x];
            to[0] = static_cast<uint8_t>(p >> 16);
            to[1] = static_cast<uint8_t>(p >> 8);
            to[2] = static_cast<uint8_t>(p);
            to[3] = 255;
        }
    }
    return true;
}

// Bands of canvas rows averaged again from the layout rows beneath them.
#include "platform/web/frame_shrink.h"
#include "platform/web/frame_rgba.h"

// Shrinks changed parts of a large frame into a smaller one, using a single caller-supplied block
// for the averaging state, one RGB row and the shrunk pixels, in that order. start_frame_shrink
// must carve the block just as this sum counts it, and must run before shrink_frame_rect. The
// block has to outlive the FrameShrink, which points into it.
size_t frame_shrink_bytes(int32_t sw, int32_t sh, int32_t w, int32_t h) {
    (void)sh;
    // Rounded up to a multiple of 8 so the pixel words after it stay aligned: sw = 5 needs 15
    // bytes and takes 16.
    const size_t row = (3 * static_cast<size_t>(sw) + 7) & ~static_cast<size_t>(7);
    return area_average_bytes(sw, w) + row + static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(uint32_t);
}

void start_frame_shrink(FrameShrink* s, void* memory, int32_t sw, int32_t sh, int32_t w, int32_t h) {
    uint8_t* block = static_cast<uint8_t*>(memory);
    start_area_average(&s->average, block, sw, sh, w, h);
    block += area_average_bytes(sw, w);
    s->rgb_row = block;
    block += (3 * static_cast<size_t>(sw) + 7) & ~static_cast<size_t>(7);
    s->shrunk = PixelView{ reinterpret_cast<uint32_t*>(block), w, h, w };
}

static void frame_row_as_rgb(const uint32_t* from, int32_t width, uint8_t* rgb) {
    for (int32_t x = 0; x < width; x++, rgb += 3) {
        const uint32_t p = from[x];
        rgb[0] = static_cast<uint8_t>(p >> 16);
        rgb[1] = static_cast<uint8_t>(p >> 8);
        rgb[2] = static_cast<uint8_t>(p);
    }
}

Rect shrink_frame_rect(FrameShrink* s, const PixelView& frame, Rect r) {
    AreaAverage& a = s->average;
    r = clip_rect(r, a.sw, a.sh);
    // An empty clip comes back all zero, so this test also catches a rectangle empty in width.
    if (r.top >= r.bottom) return Rect{ 0, 0, 0, 0 };
    // Canvas rows whose span on the common axis (sh * h units) meets the rows' span.
    const int32_t first = static_cast<int32_t>(static_cast<int64_t>(r.top) * a.h / a.sh);
    // Rounded up, where first is rounded down: with 900 rows into 600, layout rows 100 to 200 give
    // canvas rows 66 to 134.
    const int32_t last = static_cast<int32_t>((static_cast<int64_t>(r.bottom) * a.h + a.sh - 1) / a.sh);
    // The start may lie above r.top, since canvas row 66 there begins at layout row 99; frame must
    // hold valid pixels outside r too.
    int32_t row = seek_area_average(&a, first);
    while (a.dst_row < last && row < a.sh) {
        frame_row_as_rgb(frame.pixels + static_cast<int64_t>(row) * frame.stride, a.sw, s->rgb_row);
        add_area_average_row(&a, s->rgb_row, s->shrunk.pixels, s->shrunk.stride);
        row++;
    }
    return Rect{ 0, first, a.w, last };
}

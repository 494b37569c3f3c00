// A layout larger than the canvas, shrunk into it with the area average the
// pictures are scaled with: each canvas pixel the rounded mean of the layout's
// pixels it covers, so thin lines and text fade a little but never vanish. Only
// the canvas rows under what a paint changed are averaged again. No browser
// calls here, so it is tested natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/pixels.h"
#include "platform/resample/area_average.h"

struct FrameShrink {
    AreaAverage average;
    uint8_t* rgb_row;  // one layout row as R, G, B bytes
    PixelView shrunk;  // the canvas's pixels, w x h
};

// Bytes of memory (8-byte aligned) a shrink of sw x sh frames into w x h takes.
size_t frame_shrink_bytes(int32_t sw, int32_t sh, int32_t w, int32_t h);
// Sets up the shrink of sw x sh into w x h (each side of the target at most the
// source's, sides as start_area_average allows) in memory of frame_shrink_bytes.
void start_frame_shrink(FrameShrink* s, void* memory, int32_t sw, int32_t sh, int32_t w, int32_t h);
// Averages again the canvas rows that the frame's rectangle r lies under, whole
// rows; returns them as a rectangle of s->shrunk (empty when r is).
Rect shrink_frame_rect(FrameShrink* s, const PixelView& frame, Rect r);

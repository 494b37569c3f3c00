// The game's frame (0x00RRGGBB words) as the canvas takes it (R, G, B, A bytes),
// converted a rectangle at a time so a paint costs only what it changed.
#pragma once
#include <cstdint>
#include "platform/pixels.h"

// Converts the rectangle r of frame into the same place of rgba, a buffer of
// frame.width x frame.height pixels of 4 bytes, fully opaque. r is clipped to the
// frame; false when nothing of it is left.
bool convert_rect_to_rgba(const PixelView& frame, Rect r, uint8_t* rgba);
// r clipped to a width x height frame (an empty rectangle when nothing is left).
Rect clip_rect(Rect r, int32_t width, int32_t height);

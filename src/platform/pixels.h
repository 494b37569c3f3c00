// Pixel memory as the game draws it and a backend presents it. A backend provides
// nothing here; it takes these records in window.h.
#pragma once
#include <cstdint>

// A window onto pixel memory the caller owns; stride counts pixels, not bytes. 0x00RRGGBB words.
struct PixelView {
    uint32_t* pixels;
    int32_t width, height, stride;
};

// (left, top) to (right, bottom), right and bottom excluded.
struct Rect {
    int32_t left, top, right, bottom;
};

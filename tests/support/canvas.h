// A small pixel buffer that render tests draw into and read back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "render/surface.h"

struct Canvas {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    Canvas(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    DrawSurface surface() { return make_surface(PixelView{ pixels.data(), width, height, width }); }
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

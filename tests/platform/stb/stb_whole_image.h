// stb_image's own whole-image load, the yardstick of the row-at-a-time decoder
// in src/platform/stb/: the same library, compiled here on its own.
#pragma once
#include <cstdint>
#include <vector>

// The picture as R, G, B bytes row after row, with its size; empty when stb refuses it.
std::vector<uint8_t> stb_whole_image(const std::vector<uint8_t>& jpeg, int* width, int* height);

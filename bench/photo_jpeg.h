// Something like a photograph, for the picture benchmarks: smooth light and
// colour with fine grain, so the entropy-coded data is neither trivial nor noise.
#pragma once
#include <cstdint>
#include <vector>

// A w x h picture, 4:2:0 at quality 90, made with TurboJPEG; the seed picks the grain.
std::vector<uint8_t> photo_jpeg(int w, int h, uint32_t seed);

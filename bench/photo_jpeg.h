// Something like a photograph, for the picture benchmarks: smooth light and
// colour with fine grain, so the entropy-coded data is neither trivial nor noise.
#pragma once
#include <turbojpeg.h>
#include <cstdint>
#include <vector>

// A w x h picture at quality 90, made with TurboJPEG (4:2:0 and sequential
// unless told: a TJSAMP_ subsampling and TJFLAG_ flags); the seed picks the grain.
std::vector<uint8_t> photo_jpeg(int w, int h, uint32_t seed, int subsampling = TJSAMP_420, int flags = 0);

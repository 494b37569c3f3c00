// The stb_image decoder (the browser build's) on a 6000 x 4000 photograph, as
// ratios to a full-size libjpeg-turbo decode of the same file in the same run:
// onto the arena of a 1920 x 1080 screen (697 x 465) as the game shows it,
// against libjpeg-turbo at the 1/8 DCT scaling the Linux decoder picks for that
// size (the bulk of its work; pictures_bench measures the whole Linux compose
// against the same yardstick), and against stb's own whole-image load, which
// the row-at-a-time decoder replaces.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "photo_jpeg.h"
#include "platform/jpeg.h"
#include "stb/stb_whole_image.h"

namespace {

constexpr int photo_w = 6000, photo_h = 4000;
constexpr int arena_w = 697, arena_h = 465;

const std::vector<uint8_t>& photo() {
    static const std::vector<uint8_t> bytes = photo_jpeg(photo_w, photo_h, 7);
    return bytes;
}

// libjpeg-turbo's decode to w x h (its DCT scaling when smaller than the picture).
void turbo_decode(const std::vector<uint8_t>& jpeg, int w, int h, std::vector<uint8_t>* rgb) {
    tjhandle tj = tjInitDecompress();
    rgb->resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    if (tjDecompress2(tj, jpeg.data(), jpeg.size(), rgb->data(), w, 0, h, TJPF_RGB, 0) != 0) abort();
    tjDestroy(tj);
}

// Each benchmark makes (or finds) the photograph before its timed loop.
void BM_LibjpegTurboFullDecode(benchmark::State& state) {
    photo();
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        turbo_decode(photo(), photo_w, photo_h, &rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_LibjpegTurboFullDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibjpegTurboEighthDecode(benchmark::State& state) {
    photo();
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        turbo_decode(photo(), photo_w / 8, photo_h / 8, &rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_LibjpegTurboEighthDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StbDecodeOntoTheArena(benchmark::State& state) {
    photo();
    std::vector<uint32_t> out(static_cast<size_t>(arena_w) * arena_h);
    for (auto _ : state) {
        JpegPicture picture;
        if (!open_jpeg_memory(&picture, photo().data(), photo().size()) ||
            !decode_jpeg_scaled(&picture, arena_w, arena_h, out.data(), arena_w))
            abort();
        close_jpeg(&picture);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StbDecodeOntoTheArena)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StbWholeImageLoad(benchmark::State& state) {
    photo();
    for (auto _ : state) {
        int w = 0, h = 0;
        const std::vector<uint8_t> rgb = stb_whole_image(photo(), &w, &h);
        if (rgb.empty()) abort();
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_StbWholeImageLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

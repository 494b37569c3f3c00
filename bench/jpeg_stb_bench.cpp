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
#include "platform/jpeg.h"
#include "stb/stb_whole_image.h"

namespace {

constexpr int photo_w = 6000, photo_h = 4000;
constexpr int arena_w = 697, arena_h = 465;

// Something like a photograph (as pictures_bench makes it): smooth light and
// colour with fine grain, 4:2:0 at quality 90.
std::vector<uint8_t> photo_jpeg(int w, int h, uint32_t seed) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint32_t state = seed | 1;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = static_cast<int>(state & 15) - 8;
            auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            const uint32_t r = clamp(x * 255 / w + grain);
            const uint32_t g = clamp(y * 255 / h + grain);
            const uint32_t b = clamp(((x / 97 + y / 61) % 7) * 36 + grain);
            pixels[static_cast<size_t>(y) * w + x] = r << 16 | g << 8 | b;
        }
    }
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj, reinterpret_cast<const unsigned char*>(pixels.data()), w, 0, h, TJPF_BGRX, &out, &size,
                    TJSAMP_420, 90, 0) != 0)
        abort();
    std::vector<uint8_t> bytes(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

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

void BM_LibjpegTurboFullDecode(benchmark::State& state) {
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        turbo_decode(photo(), photo_w, photo_h, &rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_LibjpegTurboFullDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibjpegTurboEighthDecode(benchmark::State& state) {
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        turbo_decode(photo(), photo_w / 8, photo_h / 8, &rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_LibjpegTurboEighthDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StbDecodeOntoTheArena(benchmark::State& state) {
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

// The stb_image decoder (the browser build's) on a 6000 x 4000 photograph, as
// ratios to a full-size libjpeg-turbo decode of the same file in the same run:
// onto the arena of a 1920 x 1080 screen (697 x 465) as the game shows it,
// against libjpeg-turbo at the 1/8 DCT scaling the Linux decoder picks for that
// size (the bulk of its work; pictures_bench measures the whole Linux compose
// against the same yardstick), and against stb's own whole-image load, which
// the row-at-a-time decoder replaces (its image copied once more, as the
// tests' helper returns it).
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "photo_jpeg.h"
#include "platform/jpeg.h"
#include "platform/stb/stb_whole_image.h"

namespace {

using Clock = std::chrono::steady_clock;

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

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void stb_onto_the_arena(std::vector<uint32_t>* out) {
    JpegPicture picture;
    if (!open_jpeg_memory(&picture, photo().data(), photo().size()) ||
        !decode_jpeg_scaled(&picture, arena_w, arena_h, out->data(), arena_w))
        abort();
    close_jpeg(&picture);
}

// The four, one after another in each iteration, so that the machine's load
// weighs on each alike; the ratios are to the full libjpeg-turbo decode.
void BM_StbVsLibjpegTurbo(benchmark::State& state) {
    photo();
    std::vector<uint8_t> rgb;
    std::vector<uint32_t> out(static_cast<size_t>(arena_w) * arena_h);
    double full = 0, eighth = 0, stb = 0, whole = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        turbo_decode(photo(), photo_w, photo_h, &rgb);
        full += seconds_since(t);
        t = Clock::now();
        turbo_decode(photo(), photo_w / 8, photo_h / 8, &rgb);
        eighth += seconds_since(t);
        t = Clock::now();
        stb_onto_the_arena(&out);
        const double one = seconds_since(t);
        stb += one;
        t = Clock::now();
        int w = 0, h = 0;
        if (stb_whole_image(photo(), &w, &h).empty()) abort();
        whole += seconds_since(t);
        state.SetIterationTime(one);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["full_ms"] = 1000 * full / n;
    state.counters["eighth_ratio"] = eighth / full;
    state.counters["stb_ratio"] = stb / full;
    state.counters["stb_whole_ratio"] = whole / full;
    state.counters["stb_to_eighth"] = stb / eighth;
}
BENCHMARK(BM_StbVsLibjpegTurbo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

// Stage pictures: composing a 6000 x 4000 photograph onto a 1340 x 750 arena as a
// ratio to a full-size libjpeg-turbo decode of the same file, the compose's peak
// memory, the start-up scan of 100 pictures as a ratio to decoding them, and a
// stage start that brings the big picture with and without decoding it ahead.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "render/picture_prefetch.h"
#include "render/scenery.h"
#include "render/screen.h"
#include "render/stage_pictures.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Something like a photograph: smooth light and colour with fine grain, so the
// entropy-coded data is neither trivial nor noise.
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

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) abort();
}

struct PictureWorld {
    std::string root;
    std::string folder;     // holds big.jpg
    std::string many;       // holds 100 pictures
    std::vector<std::string> many_paths;
    Arena arena;
    std::vector<uint32_t> image;
    Scenery scenery;
};

PictureWorld& world() {
    static PictureWorld* w = [] {
        PictureWorld* p = new PictureWorld();
        char pattern[] = "/tmp/wimbo-pictures-bench-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        p->root = pattern;
        p->folder = std::string(pattern) + "/big";
        p->many = std::string(pattern) + "/many";
        if (system(("mkdir -p '" + p->folder + "' '" + p->many + "'").c_str()) != 0) abort();
        write_bytes(p->folder + "/big.jpg", photo_jpeg(6000, 4000, 7));
        for (int i = 0; i < 100; i++) {
            char name[32];
            snprintf(name, sizeof name, "/pic%03d.jpg", i);
            p->many_paths.push_back(p->many + name);
            write_bytes(p->many_paths.back(), photo_jpeg(1024, 768, static_cast<uint32_t>(i)));
        }
        p->arena = Arena{};
        p->arena.width = 1340;
        p->arena.height = 750;
        p->arena.stride = 1341;
        p->image.assign(static_cast<size_t>(751) * 1341, 0);
        p->scenery = Scenery{};
        p->scenery.image.pixels = p->image.data();
        scan_pictures(&p->scenery.catalogue, p->folder.c_str());
        if (p->scenery.catalogue.picture_count != 1) abort();
        return p;
    }();
    return *w;
}

// A fresh composition of stage 1: the saved backdrop and the choice forgotten.
void compose_afresh(PictureWorld& w) {
    free(w.scenery.backdrop.pixels);
    w.scenery.backdrop.pixels = nullptr;
    w.scenery.catalogue.picture_choice = 0;
    compose_stage_picture(w.arena, &w.scenery, 1);
    if (!w.scenery.backdrop.pixels) abort();
}

// The baseline: read the file and decode it with TurboJPEG, at full size unless
// told to take the 1/8 DCT scaling.
void full_decode(const std::string& path, std::vector<uint8_t>& file, std::vector<uint8_t>& rgb, int eighths = 8) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) abort();
    fseek(f, 0, SEEK_END);
    file.resize(static_cast<size_t>(ftell(f)));
    fseek(f, 0, SEEK_SET);
    if (fread(file.data(), 1, file.size(), f) != file.size()) abort();
    fclose(f);
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, space = 0;
    if (tjDecompressHeader3(tj, file.data(), file.size(), &w, &h, &sub, &space) != 0) abort();
    w = (w * eighths + 7) / 8;
    h = (h * eighths + 7) / 8;
    rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    if (tjDecompress2(tj, file.data(), file.size(), rgb.data(), w, 0, h, TJPF_RGB, 0) != 0) abort();
    tjDestroy(tj);
}

// Peak resident memory of a child that composes once, against a child that does
// nothing: both start as copies of this process, so the difference is what the
// composition itself (decoder, resampler, saved backdrop) touched. This runs
// first, before any other benchmark has left freed memory around for reuse.
long child_peak_kb(bool compose) {
    const pid_t pid = fork();
    if (pid < 0) abort();
    if (pid == 0) {
        if (compose) compose_afresh(world());
        _exit(0);
    }
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) abort();
    return usage.ru_maxrss;
}

void BM_ComposePeakMemory(benchmark::State& state) {
    world();  // the arena image, the catalogue and the code are resident in both children
    long idle = 0, busy = 0;
    for (auto _ : state) {
        idle = child_peak_kb(false);
        busy = child_peak_kb(true);
    }
    state.counters["idle_child_MB"] = static_cast<double>(idle) / 1024;
    state.counters["compose_child_MB"] = static_cast<double>(busy) / 1024;
    state.counters["compose_added_MB"] = static_cast<double>(busy - idle) / 1024;
}
BENCHMARK(BM_ComposePeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// Compose and baselines alternate inside one loop, so all see the same machine
// state; the reported time is the compose's, ratio is compose / full decode.
// floor_ratio is TurboJPEG's own 1/8-scaled decode / full decode: the entropy
// decoding that no scaling avoids, which bounds what the compose can reach.
void BM_ComposeVsFullDecode(benchmark::State& state) {
    PictureWorld& w = world();
    std::vector<uint8_t> file, rgb;
    double compose_total = 0, decode_total = 0, eighth_total = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        compose_afresh(w);
        const double compose = seconds_since(t);
        t = Clock::now();
        full_decode(w.folder + "/big.jpg", file, rgb);
        decode_total += seconds_since(t);
        t = Clock::now();
        full_decode(w.folder + "/big.jpg", file, rgb, 1);
        eighth_total += seconds_since(t);
        compose_total += compose;
        state.SetIterationTime(compose);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["compose_ms"] = 1000 * compose_total / n;
    state.counters["full_decode_ms"] = 1000 * decode_total / n;
    state.counters["ratio"] = compose_total / decode_total;
    state.counters["floor_ratio"] = eighth_total / decode_total;
}
BENCHMARK(BM_ComposeVsFullDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);


// A stage start that brings the 6000 x 4000 picture, up to its first whole
// frame (the layout composed and presented at the same size): composing the
// picture on the spot (baseline), against taking the backdrop the worker
// decoded while the stage before was played. ratio is with / without.
void BM_StageStartWithPrefetch(benchmark::State& state) {
    PictureWorld& w = world();
    Arena& a = w.arena;
    a.client_width = a.width + 49;
    a.client_height = a.height + 244;
    Match m{};
    m.stage = 1;
    m.steps_per_second = 112;
    m.goats[0] = Goat{ 0, 410, Right, NoHeading };
    m.goats[1] = Goat{ 0, 360, Right, NoHeading };
    ScreenBuffer screen{};
    if (!create_screen_buffer(&screen, a)) abort();
    std::vector<uint32_t> client(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height));
    const PixelView view = { client.data(), screen.width, screen.height, screen.width };
    PicturePrefetch prefetch{};
    if (!start_picture_prefetch(&prefetch, a, &w.scenery.catalogue)) abort();
    auto forget = [&w] {
        free(w.scenery.backdrop.pixels);
        w.scenery.backdrop.pixels = nullptr;
        w.scenery.catalogue.picture_choice = 0;
    };
    double without_total = 0, with_total = 0;
    for (auto _ : state) {
        forget();
        Clock::time_point t = Clock::now();
        compose_stage_picture(a, &w.scenery, 1);
        paint_backdrop(a, &w.scenery);
        compose_screen(a, m, w.scenery, &screen);
        present_screen(screen, view);
        const double without = seconds_since(t);

        forget();
        prefetch_next_stage_picture(&prefetch, 0);  // asked for while "stage 0" is played
        {
            std::unique_lock<std::mutex> hold(prefetch.lock);
            prefetch.done.wait(hold, [&prefetch] { return prefetch.wanted == 0 && prefetch.working == 0; });
        }
        t = Clock::now();
        compose_stage_picture_prefetched(a, &w.scenery, &prefetch, 1);
        paint_backdrop(a, &w.scenery);
        compose_screen(a, m, w.scenery, &screen);
        present_screen(screen, view);
        const double with = seconds_since(t);
        if (!w.scenery.backdrop.pixels) abort();
        without_total += without;
        with_total += with;
        state.SetIterationTime(with);
    }
    stop_picture_prefetch(&prefetch);
    free_screen_buffer(&screen);
    const double n = static_cast<double>(state.iterations());
    state.counters["without_ms"] = 1000 * without_total / n;
    state.counters["with_ms"] = 1000 * with_total / n;
    state.counters["ratio"] = with_total / without_total;
}
BENCHMARK(BM_StageStartWithPrefetch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);


void BM_ScanVsDecode100(benchmark::State& state) {
    PictureWorld& w = world();
    PictureCatalogue* catalogue = static_cast<PictureCatalogue*>(calloc(1, sizeof(PictureCatalogue)));
    std::vector<uint8_t> file, rgb;
    double scan_total = 0, decode_total = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        scan_pictures(catalogue, w.many.c_str());
        const double scan = seconds_since(t);
        if (catalogue->picture_count != 100) abort();
        t = Clock::now();
        for (const std::string& path : w.many_paths) full_decode(path, file, rgb);
        decode_total += seconds_since(t);
        scan_total += scan;
        state.SetIterationTime(scan);
    }
    free(catalogue->picture_names);
    free(catalogue);
    state.counters["scan_ms"] = 1000 * scan_total / static_cast<double>(state.iterations());
    state.counters["decode_all_ms"] = 1000 * decode_total / static_cast<double>(state.iterations());
    state.counters["ratio"] = scan_total / decode_total;
}
BENCHMARK(BM_ScanVsDecode100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string root = world().root;
    release_pictures(&world().scenery);
    return system(("rm -rf '" + root + "'").c_str()) == 0 ? 0 : 1;
}

// Stage pictures: composing a 6000 x 4000 photograph onto a 1340 x 750 arena as a
// ratio to a full-size libjpeg-turbo decode of the same file, a 60-megapixel one
// against it, the compose's peak memory for both, hostile pictures within the
// limits against the 24-megapixel compose, the start-up scan of 100 pictures as a
// ratio to decoding them, and a stage start that brings the big picture with and
// without decoding it ahead.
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
#include "platform/jpeg.h"
#include "render/picture_prefetch.h"
#include "render/scenery.h"
#include "render/screen.h"
#include "render/stage_backdrop.h"
#include "render/stage_pictures.h"
#include "photo_jpeg.h"
#include "support/jpeg_bombs.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) abort();
}

struct PictureWorld {
    std::string root;
    std::string folder;     // holds big.jpg
    std::string sixty;      // holds sixty.jpg, 9487 x 6325
    std::string many;       // holds 100 pictures
    std::vector<std::string> many_paths;
    Arena arena;
    std::vector<uint32_t> image;
    Scenery scenery;        // the catalogue of big.jpg
    Scenery sixty_scenery;  // of sixty.jpg
    // The 6000 x 4000 photograph saved progressive (libjpeg's progression, as
    // TurboJPEG writes it), at 4:2:0 and at 4:4:4.
    std::vector<uint8_t> progressive_420, progressive_444;
};

PictureWorld& world() {
    static PictureWorld* w = [] {
        PictureWorld* p = new PictureWorld();
        char pattern[] = "/tmp/wimbo-pictures-bench-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        p->root = pattern;
        p->folder = std::string(pattern) + "/big";
        p->many = std::string(pattern) + "/many";
        p->sixty = std::string(pattern) + "/sixty";
        if (system(("mkdir -p '" + p->folder + "' '" + p->many + "' '" + p->sixty + "'").c_str()) != 0) abort();
        write_bytes(p->folder + "/big.jpg", photo_jpeg(6000, 4000, 7));
        write_bytes(p->sixty + "/sixty.jpg", photo_jpeg(9487, 6325, 11));
        p->progressive_420 = photo_jpeg(6000, 4000, 7, TJSAMP_420, TJFLAG_PROGRESSIVE);
        p->progressive_444 = photo_jpeg(6000, 4000, 7, TJSAMP_444, TJFLAG_PROGRESSIVE);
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
        scan_stage_pictures(&p->scenery, p->folder.c_str());
        if (p->scenery.pictures.catalogue.picture_count != 1) abort();
        p->sixty_scenery = Scenery{};
        p->sixty_scenery.image.pixels = p->image.data();
        scan_stage_pictures(&p->sixty_scenery, p->sixty.c_str());
        if (p->sixty_scenery.pictures.catalogue.picture_count != 1) abort();
        return p;
    }();
    return *w;
}

// A fresh composition of stage 1: the saved backdrop and the choice forgotten.
void compose_afresh(PictureWorld& w, Scenery* scenery) {
    free(scenery->pictures.backdrop.pixels);
    scenery->pictures.backdrop.pixels = nullptr;
    scenery->pictures.picture_choice = 0;
    scenery->pictures.shown = 0;
    compose_stage_picture(w.arena, scenery, 1);
    if (!scenery->pictures.backdrop.pixels) abort();
}
void compose_afresh(PictureWorld& w) { compose_afresh(w, &w.scenery); }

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
long child_peak_kb(Scenery* compose) {
    const pid_t pid = fork();
    if (pid < 0) abort();
    if (pid == 0) {
        if (compose) compose_afresh(world(), compose);
        _exit(0);
    }
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) abort();
    return usage.ru_maxrss;
}

void BM_ComposePeakMemory(benchmark::State& state) {
    PictureWorld& w = world();  // the arena image, the catalogue and the code are resident in both children
    Scenery* scenery = state.range(0) == 24 ? &w.scenery : &w.sixty_scenery;
    long idle = 0, busy = 0;
    for (auto _ : state) {
        idle = child_peak_kb(nullptr);
        busy = child_peak_kb(scenery);
    }
    state.counters["idle_child_MB"] = static_cast<double>(idle) / 1024;
    state.counters["compose_child_MB"] = static_cast<double>(busy) / 1024;
    state.counters["compose_added_MB"] = static_cast<double>(busy - idle) / 1024;
}
// 24: the 6000 x 4000 photograph; 60: the 9487 x 6325 one.
BENCHMARK(BM_ComposePeakMemory)->Arg(24)->Arg(60)->Iterations(3)->Unit(benchmark::kMillisecond);

// The 60-megapixel compose against the 24-megapixel one, alternating; ratio is
// 60 / 24 (the pixel count ratio is 2.5).
void BM_ComposeSixtyVsTwentyFour(benchmark::State& state) {
    PictureWorld& w = world();
    double sixty_total = 0, twenty_four_total = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        compose_afresh(w, &w.sixty_scenery);
        const double sixty = seconds_since(t);
        t = Clock::now();
        compose_afresh(w, &w.scenery);
        twenty_four_total += seconds_since(t);
        sixty_total += sixty;
        state.SetIterationTime(sixty);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sixty_ms"] = 1000 * sixty_total / n;
    state.counters["twenty_four_ms"] = 1000 * twenty_four_total / n;
    state.counters["ratio"] = sixty_total / twenty_four_total;
}
BENCHMARK(BM_ComposeSixtyVsTwentyFour)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The costliest pictures the limits let through (or refuse), opened and decoded
// to the 24-megapixel photograph's size on the arena, against that photograph's
// compose and its progressive decode in the same loop: ratio is hostile /
// photograph, beyond_ms the difference; progressive_ms is the photograph saved
// progressive at 4:2:0 decoded the same way, beyond_progressive_ms the hostile
// picture's time beyond it.
std::vector<uint8_t> hostile_picture(int64_t kind) {
    switch (kind) {
    case 0: return flat_bomb({ BombCoding::Arithmetic, 65500, 65500, 1, 8, true });  // refused by its header
    case 1: return flat_bomb({ BombCoding::Huffman, 16384, 16384, 1, 0, false });    // the most pixels
    case 2: return flat_bomb({ BombCoding::Huffman, 16384, 8192, 3, 0, false });     // the most blocks
    case 3: return flat_bomb({ BombCoding::Huffman, 12288, 8192, 4, 0, false });     // the most blocks, CMYK
    case 4: return many_scans_bomb(8192, 8192, 15);  // the most walks the earlier limits allowed
    case 5: return padded_header_jpeg(jpeg_max_header_bytes - 256);                   // the most metadata
    case 6: return many_scans_bomb(6144, 6144, 7);   // the most blocks held and walked now
    case 7: return flat_bomb({ BombCoding::Huffman, 4096, 3072, 3, 0, false, true });  // held, a scan per channel
    default: return world().progressive_444;  // a real one beyond the blocks held
    }
}

double decode_seconds(const std::vector<uint8_t>& bytes, std::vector<uint32_t>* out) {
    const Clock::time_point t = Clock::now();
    JpegPicture picture;
    if (open_jpeg_memory(&picture, bytes.data(), bytes.size()))
        decode_jpeg_scaled(&picture, 697, 465, out->data(), 697);
    close_jpeg(&picture);
    return seconds_since(t);
}

void BM_HostileVsPhotograph(benchmark::State& state) {
    PictureWorld& w = world();
    const std::vector<uint8_t> bytes = hostile_picture(state.range(0));
    std::vector<uint32_t> out(697 * 465);
    double hostile_total = 0, photo_total = 0, progressive_total = 0;
    for (auto _ : state) {
        const double hostile = decode_seconds(bytes, &out);
        Clock::time_point t = Clock::now();
        compose_afresh(w);
        photo_total += seconds_since(t);
        progressive_total += decode_seconds(w.progressive_420, &out);
        hostile_total += hostile;
        state.SetIterationTime(hostile);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["hostile_ms"] = 1000 * hostile_total / n;
    state.counters["photo_ms"] = 1000 * photo_total / n;
    state.counters["ratio"] = hostile_total / photo_total;
    state.counters["beyond_ms"] = 1000 * (hostile_total - photo_total) / n;
    state.counters["progressive_ms"] = 1000 * progressive_total / n;
    state.counters["beyond_progressive_ms"] = 1000 * (hostile_total - progressive_total) / n;
}
// 0 arithmetic 65500 x 65500 with restarts, 1 gray 16384 x 16384, 2 three
// channels 16384 x 8192, 3 CMYK 12288 x 8192, 4 progressive 8192 x 8192 with 16
// scans, 5 a header after 16 MB of garbage, 6 progressive 6144 x 6144 with 8
// scans, 7 three channels 4096 x 3072 in a scan each, 8 the 6000 x 4000
// photograph saved progressive at 4:4:4.
BENCHMARK(BM_HostileVsPhotograph)->DenseRange(0, 8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
    if (!start_picture_prefetch(&prefetch, a, &w.scenery.pictures.catalogue)) abort();
    auto forget = [&w] {
        free(w.scenery.pictures.backdrop.pixels);
        w.scenery.pictures.backdrop.pixels = nullptr;
        w.scenery.pictures.picture_choice = 0;
        w.scenery.pictures.shown = 0;
        w.scenery.pictures.prefetch = nullptr;
    };
    // What a stage start of the one picture's choice searches for.
    const PictureQuest first = { 1, PictureSearch{ 1, 0, picture_stage_work, 0, 0, 0 } };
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
        ask_picture_prefetch(&prefetch, first);  // asked for while "stage 0" is played
        {
            std::unique_lock<std::mutex> hold(prefetch.lock);
            prefetch.done.wait(hold, [&prefetch] { return !prefetch.is_asked && !prefetch.is_working; });
        }
        w.scenery.pictures.prefetch = &prefetch;
        t = Clock::now();
        compose_stage_picture(a, &w.scenery, 1);
        paint_backdrop(a, &w.scenery);
        compose_screen(a, m, w.scenery, &screen);
        present_screen(screen, view);
        const double with = seconds_since(t);
        if (!w.scenery.pictures.backdrop.pixels) abort();
        without_total += without;
        with_total += with;
        state.SetIterationTime(with);
    }
    w.scenery.pictures.prefetch = nullptr;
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
    release_stage_pictures(&world().scenery);
    release_stage_pictures(&world().sixty_scenery);
    return system(("rm -rf '" + root + "'").c_str()) == 0 ? 0 : 1;
}

// Cost of one whole paint (compose the layout, present it into the client area)
// on a 1920 x 1080 monitor's layout, as a ratio to one memcpy of the ScreenBuffer,
// and of the paint after one running step that composes and presents only what
// the step changed.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "core/arena.h"
#include "core/match.h"
#include "render/scenery.h"
#include "render/present.h"
#include "render/screen.h"
#include "render/screen_damage.h"

// Every heap request of the process is counted, so the benchmark can show that a
// paint takes none. glibc lets a program supply malloc and reach its own below.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
static uint64_t heap_requests = 0;
extern "C" void* malloc(size_t n) {
    heap_requests++;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    heap_requests++;
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    heap_requests++;
    return __libc_realloc(p, n);
}

namespace {

using Clock = std::chrono::steady_clock;

struct PaintWorld {
    Arena arena;
    std::vector<uint32_t> image;
    Scenery scenery;
    ScreenBuffer screen;
    Match match;
    std::vector<uint32_t> copy;  // the baseline's destination
    double baseline_ns;
};

// A match in play with trails on the paper and the pause banner up, so that
// every element of the layout is drawn.
void build(PaintWorld& w) {
    if (!size_arena(&w.arena, 1920, 1080)) abort();
    Arena& a = w.arena;
    w.image.assign(arena_cells(a), 0);
    w.scenery = Scenery{};
    w.scenery.image.pixels = w.image.data();
    paint_backdrop(a, &w.scenery);
    for (int32_t x = 1; x < 700; x++) {
        mark_trail(a, &w.scenery.image, player_goat, Right, x, a.player_start_y);
        mark_trail(a, &w.scenery.image, enemy_goat, Right, x, a.enemy_start_y);
    }
    if (!create_screen_buffer(&w.screen, a)) abort();
    w.match = Match{};
    w.match.state = Paused;
    w.match.stage = 7;
    w.match.score = 123456;
    w.match.steps = 699;
    w.match.steps_per_second = 158.9;
    w.match.goats[player_goat] = Goat{ 700, a.player_start_y, Right, NoHeading };
    w.match.goats[enemy_goat] = Goat{ 700, a.enemy_start_y, Down, NoHeading };
    w.copy.assign(static_cast<size_t>(w.screen.width) * w.screen.height, 0);
    compose_screen(a, w.match, w.scenery, &w.screen);
}

void baseline(benchmark::State& state, PaintWorld* w) {
    const size_t bytes = static_cast<size_t>(w->screen.width) * w->screen.height * sizeof(uint32_t);
    const Clock::time_point t0 = Clock::now();
    for (auto _ : state) {
        memcpy(w->copy.data(), w->screen.pixels, bytes);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    w->baseline_ns = ns / static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void paint(benchmark::State& state, PaintWorld* w, int32_t client_w, int32_t client_h) {
    std::vector<uint32_t> client(static_cast<size_t>(client_w) * client_h, 0);
    const PixelView view{ client.data(), client_w, client_h, client_w };
    uint64_t requests = 0;
    const Clock::time_point t0 = Clock::now();
    for (auto _ : state) {
        const uint64_t before = heap_requests;
        compose_screen(w->arena, w->match, w->scenery, &w->screen);
        present_screen(w->screen, view);
        requests += heap_requests - before;
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = ns / iterations / w->baseline_ns;
    state.counters["allocs_per_paint"] = static_cast<double>(requests) / iterations;
}

// One step of a running match per paint: both goats move a pixel, mark their
// trails and the score counts; only that is composed and presented.
void running_paint(benchmark::State& state, PaintWorld* w, int32_t client_w, int32_t client_h) {
    std::vector<uint32_t> client(static_cast<size_t>(client_w) * client_h, 0);
    const PixelView view{ client.data(), client_w, client_h, client_w };
    const Arena& a = w->arena;
    Match m = w->match;
    m.state = Running;
    ScreenDamage damage{};
    ClientRects shown;
    paint_damage(&damage, a, m, w->scenery, &w->screen, view, &shown);
    uint64_t requests = 0, pixels = 0;
    int32_t i = 0;
    const Clock::time_point t0 = Clock::now();
    for (auto _ : state) {
        const uint64_t before = heap_requests;
        const int32_t x = 701 + i++ % 600;
        m.goats[player_goat].x = m.goats[enemy_goat].x = x;
        m.goats[enemy_goat].heading = Right;
        mark_trail(w->arena, &w->scenery.image, player_goat, Right, x, a.player_start_y);
        mark_trail(w->arena, &w->scenery.image, enemy_goat, Right, x, a.enemy_start_y);
        damage_trail(&damage, x, a.player_start_y);
        damage_trail(&damage, x, a.enemy_start_y);
        m.score += 1;
        m.steps += 1;
        paint_damage(&damage, a, m, w->scenery, &w->screen, view, &shown);
        requests += heap_requests - before;
        for (int32_t k = 0; k < shown.count; k++)
            pixels += static_cast<uint64_t>(shown.rects[k].right - shown.rects[k].left) *
                      static_cast<uint64_t>(shown.rects[k].bottom - shown.rects[k].top);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = ns / iterations / w->baseline_ns;
    state.counters["allocs_per_paint"] = static_cast<double>(requests) / iterations;
    state.counters["client_pixels_per_paint"] = static_cast<double>(pixels) / iterations;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PaintWorld w{};
    build(w);
    const ScreenLayout layout = screen_layout(w.arena);
    const int32_t cw = layout.client_width, ch = layout.client_height;
    // The baseline is registered first so that it runs first and the ratios can use it.
    benchmark::RegisterBenchmark("baseline_memcpy_screen_buffer", baseline, &w)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("paint_same_size", paint, &w, cw, ch)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("paint_1.5x_larger", paint, &w, cw * 3 / 2, ch * 3 / 2)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("running_step_paint_same_size", running_paint, &w, cw, ch)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("running_step_paint_fullscreen_1920x1080", running_paint, &w, 1920, 1080)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    free_screen_buffer(&w.screen);
    free_arena(&w.arena);
    return 0;
}

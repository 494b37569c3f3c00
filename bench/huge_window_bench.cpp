// Paints of a huge window through the game's own window code on X11: the whole
// client presented in one paint, as a resize once made it, against the banded
// paints that present it a run of bands at a time. Each paint is timed until the
// X server has taken it in (a round trip after it). Baseline: one whole paint of
// the 1389 x 994 window of a 1920 x 1080 monitor, in the same run. Needs a
// display (run it under Xvfb or on a desktop).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "core/arena.h"
#include "core/match.h"
#include "platform/platform.h"
#include "platform/sdl2/sdl_window.h"
#include "platform/window.h"
#include "render/scenery.h"
#include "render/screen.h"
#include "render/screen_damage.h"

namespace {

using Clock = std::chrono::steady_clock;

struct World {
    Arena arena;
    std::vector<uint32_t> image;
    Scenery scenery;
    ScreenBuffer screen;
    Match match;
    GameWindow window;
    double baseline_ms;
};

World world;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The window at side x side (1389 x 994 for 0); false when no frame can be drawn at it.
bool resize(int32_t width, int32_t height) {
    SdlWindow* s = sdl_record(world.window);
    SDL_SetWindowSize(s->window, width, height);
    s->size_unsure = true;
    int32_t w = 0, h = 0;
    for (int attempt = 0; attempt < 200; attempt++) {
        if (x11_window_size(s->window, &w, &h) && w == width && h == height) return true;
        SDL_Delay(10);
    }
    return false;
}

// Waits until the X server has taken in everything sent so far.
void round_trip(void) {
    int32_t w = 0, h = 0;
    x11_window_size(sdl_record(world.window)->window, &w, &h);
}

// One paint as the game makes it; its time until the server has it.
double timed_paint(ScreenDamage* damage) {
    const Clock::time_point t0 = Clock::now();
    PixelView client;
    if (!begin_window_frame(&world.window, &client)) return -1;
    ClientRects shown;
    paint_damage(damage, world.arena, world.match, world.scenery, &world.screen, client, &shown);
    end_window_frame(&world.window, shown.rects, shown.count);
    round_trip();
    return ms_since(t0);
}

void BM_NormalWindowWholePaint(benchmark::State& state) {
    if (!resize(world.arena.client_width, world.arena.client_height)) return state.SkipWithError("no resize");
    ScreenDamage damage{};
    double total = 0;
    for (auto _ : state) {
        damage_client(&damage);
        total += timed_paint(&damage);
    }
    world.baseline_ms = total / static_cast<double>(state.iterations());
    state.counters["paint_ms"] = world.baseline_ms;
}

// The whole client in one paint and one present, as before the bands.
void BM_HugeWindowInOnePaint(benchmark::State& state) {
    const int32_t side = static_cast<int32_t>(state.range(0));
    if (!resize(side, side)) return state.SkipWithError("no resize");
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        PixelView client;
        if (!begin_window_frame(&world.window, &client)) return state.SkipWithError("no frame");
        present_screen(world.screen, client);
        const Rect whole = { 0, 0, client.width, client.height };
        end_window_frame(&world.window, &whole, 1);
        round_trip();
        total += ms_since(t0);
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["paint_ms"] = each;
    state.counters["x_normal"] = each / world.baseline_ms;
}

// The whole client owed (a resize, an expose) and presented by the banded
// paints: the longest single paint, and all of them until nothing is owed.
void BM_HugeWindowInBands(benchmark::State& state) {
    const int32_t side = static_cast<int32_t>(state.range(0));
    if (!resize(side, side)) return state.SkipWithError("no resize");
    ScreenDamage damage{};
    timed_paint(&damage);
    while (client_owed(damage)) timed_paint(&damage);
    double longest = 0, total = 0;
    int64_t paints = 0;
    for (auto _ : state) {
        damage_client(&damage);
        do {
            const double ms = timed_paint(&damage);
            longest = std::max(longest, ms);
            total += ms;
            paints++;
        } while (client_owed(damage));
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["longest_paint_ms"] = longest;
    state.counters["x_normal"] = longest / world.baseline_ms;
    state.counters["paints"] = static_cast<double>(paints) / iterations;
    state.counters["all_paints_ms"] = total / iterations;
}

BENCHMARK(BM_NormalWindowWholePaint)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HugeWindowInOnePaint)->Arg(4096)->Arg(8192)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HugeWindowInBands)->Arg(4096)->Arg(8192)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(3);

// A match in play at the 1920 x 1080 monitor's layout, composed once.
bool build(void) {
    char reason[256] = "";
    if (!start_platform(reason, sizeof reason)) {
        fprintf(stderr, "huge_window_bench needs a display: %s\n", reason);
        return false;
    }
    if (!size_arena(&world.arena, 1920, 1080)) return false;
    const Arena& a = world.arena;
    world.image.assign(arena_cells(a), 0);
    world.scenery.image.pixels = world.image.data();
    paint_backdrop(a, &world.scenery);
    if (!create_screen_buffer(&world.screen, a)) return false;
    world.match.state = Paused;
    world.match.stage = 7;
    world.match.goats[player_goat] = Goat{ 700, a.player_start_y, Right, NoHeading };
    world.match.goats[enemy_goat] = Goat{ 700, a.enemy_start_y, Down, NoHeading };
    compose_screen(a, world.match, world.scenery, &world.screen);
    const WindowPlacement p = { 0, 0, a.client_width, a.client_height, a.client_width, a.client_height };
    const char* refused = "";
    if (!create_game_window(&world.window, p, 1, 1, &refused)) {
        fprintf(stderr, "huge_window_bench: no window: %s\n", refused);
        return false;
    }
    show_game_window(&world.window);
    return sdl_record(world.window)->through_x11;
}

}  // namespace

int main(int argc, char** argv) {
    if (!build()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    destroy_game_window(&world.window);
    stop_platform();
    return 0;
}

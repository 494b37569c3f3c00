// Cost of the enemy's decision (choose_enemy_heading) in positions of play on a
// 1340 x 750 arena, as a ratio to one reach_count of the whole empty arena.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>
#include "core/arena.h"
#include "core/match.h"
#include "enemy/enemy.h"
#include "enemy/reach.h"

namespace {

using Clock = std::chrono::steady_clock;

// One position of play: its own arena (grid and scratch) and the match record.
struct PlayPosition {
    Arena arena;
    Match match;
};

struct BenchWorld {
    Arena empty;
    std::vector<PlayPosition> positions;
};

// Moves goat g one hop (ten steps) along its heading, marking every position.
void hop(Arena& a, Goat& g, Cell value) {
    for (int32_t i = 0; i < 10; i++) {
        g.x += heading_steps[g.heading].dx;
        g.y += heading_steps[g.heading].dy;
        a.occupancy[cell_index(a, g.x, g.y)] = value;
    }
}

// Picks the walking goat's next heading: a free hop with some room behind it,
// mostly straight on, drawn towards the other goat when they drift apart.
// False when the goat is shut in.
bool pick_heading(Arena& a, Goat& g, const Goat& other, std::mt19937& gen) {
    const Heading options[3] = { g.heading, right_turn(g.heading), left_turn(g.heading) };
    Heading usable[3];
    int32_t n = 0;
    for (Heading h : options) {
        if (!hop_is_free(a, g.x, g.y, h)) continue;
        const Position next = { g.x + 10 * heading_steps[h].dx, g.y + 10 * heading_steps[h].dy };
        if (reach_count(a, next, { g.x, g.y }, 1500) < 1500) continue;
        usable[n++] = h;
    }
    if (n == 0) return false;
    const int32_t dist = abs(g.x - other.x) + abs(g.y - other.y);
    if (dist > 160 && gen() % 2 != 0) {
        for (int32_t i = 0; i < n; i++) {
            const int32_t nx = g.x + 10 * heading_steps[usable[i]].dx, ny = g.y + 10 * heading_steps[usable[i]].dy;
            if (abs(nx - other.x) + abs(ny - other.y) < dist) { g.heading = usable[i]; return true; }
        }
    }
    g.heading = (usable[0] == g.heading && gen() % 4 != 0) ? usable[0] : usable[gen() % n];
    return true;
}

// Fixed-seed walks of both goats; from hop 100 on, a snapshot whenever the goats
// are within the deep look-ahead's distance and 30 hops have passed since the last.
void add_walk_positions(BenchWorld& w, uint32_t seed, int32_t snapshots) {
    const size_t wanted = w.positions.size() + static_cast<size_t>(snapshots);
    Arena a{};
    size_arena(&a, 1920, 1080);
    std::mt19937 gen(seed);
    Match m{};
    m.state = Running;
    m.goats[player_goat] = { 600, 400, Up, NoHeading };
    m.goats[enemy_goat] = { 700, 350, Left, NoHeading };
    a.occupancy[cell_index(a, 600, 400)] = PlayerTrail;
    a.occupancy[cell_index(a, 700, 350)] = EnemyTrail;
    int32_t last = 0;
    for (int32_t step = 1; w.positions.size() < wanted; step++) {
        Goat& p = m.goats[player_goat];
        Goat& e = m.goats[enemy_goat];
        if (!pick_heading(a, p, e, gen) || !pick_heading(a, e, p, gen)) {
            std::printf("walk %u shut in after %d hops\n", seed, step);
            break;
        }
        // Snapshot after the turns: the player's heading is the one it will follow.
        if (step >= 100 && step - last >= 30 && abs(p.x - e.x) + abs(p.y - e.y) <= 200) {
            last = step;
            PlayPosition s;
            size_arena(&s.arena, 1920, 1080);
            memcpy(s.arena.occupancy, a.occupancy, arena_cells(a));
            s.match = m;
            s.match.rng_state = 0x8145729Bu + static_cast<uint32_t>(step);
            w.positions.push_back(s);
        }
        hop(a, p, PlayerTrail);
        hop(a, e, EnemyTrail);
    }
    free_arena(&a);
}

double elapsed_ns(Clock::time_point t0) {
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// One reach_count of the whole empty arena, its cap above the lattice-point count.
int32_t whole_arena_fill(Arena& empty) {
    return reach_count(empty, { 10, 10 }, { 0, 0 }, empty.lattice_columns * empty.lattice_rows + 1);
}

void baseline(benchmark::State& state, BenchWorld* w) {
    for (auto _ : state) benchmark::DoNotOptimize(whole_arena_fill(w->empty));
    state.counters["points"] = whole_arena_fill(w->empty);
}

// Every position's decision at one stage, as a ratio to the whole-arena fill.
// Both are timed in the same loop, each right after an untimed run of the same
// work, so that both sides of a ratio run on warm caches and a busy machine
// slows both alike.
void decision(benchmark::State& state, BenchWorld* w, int32_t stage) {
    const size_t n = w->positions.size();
    std::vector<double> per_position(n, 0.0);
    double baseline_total = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(whole_arena_fill(w->empty));
        const Clock::time_point b0 = Clock::now();
        benchmark::DoNotOptimize(whole_arena_fill(w->empty));
        baseline_total += elapsed_ns(b0);
        for (size_t i = 0; i < n; i++) {
            Arena& a = w->positions[i].arena;
            Match m = w->positions[i].match;
            m.stage = stage;
            benchmark::DoNotOptimize(choose_enemy_heading(a, m, 0));
            m = w->positions[i].match;
            m.stage = stage;
            const Clock::time_point t0 = Clock::now();
            benchmark::DoNotOptimize(choose_enemy_heading(a, m, 0));
            per_position[i] += elapsed_ns(t0);
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    const double baseline_ns = baseline_total / iterations;
    double total = 0.0, slowest = 0.0;
    for (size_t i = 0; i < n; i++) {
        total += per_position[i] / iterations;
        slowest = std::max(slowest, per_position[i] / iterations);
    }
    state.counters["baseline_us"] = baseline_ns / 1000.0;
    state.counters["mean_us"] = total / static_cast<double>(n) / 1000.0;
    state.counters["mean_x"] = total / static_cast<double>(n) / baseline_ns;
    state.counters["slowest_x"] = slowest / baseline_ns;
}

}  // namespace

int main(int argc, char** argv) {
    BenchWorld w{};
    size_arena(&w.empty, 1920, 1080);
    add_walk_positions(w, 11u, 8);
    add_walk_positions(w, 29u, 8);
    add_walk_positions(w, 47u, 8);
    std::printf("%zu positions of play on %d x %d\n", w.positions.size(), w.empty.width, w.empty.height);

    benchmark::RegisterBenchmark("baseline_reach_count_empty_arena", baseline, &w)->Unit(benchmark::kMicrosecond);
    for (int32_t stage : { 1, 5, 12, 30, 100 }) {
        const std::string name = "decision/stage:" + std::to_string(stage);
        benchmark::RegisterBenchmark(name.c_str(), decision, &w, stage)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (PlayPosition& s : w.positions) free_arena(&s.arena);
    free_arena(&w.empty);
    return 0;
}

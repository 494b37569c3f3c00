// Whole matches through the lab's driver: how many times faster than real time
// the rules and the enemy run on a 1920 x 1080 monitor's arena. The player
// turns at pseudo-random lattice points, matches run back to back.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include "lab/lab_match.h"

// A turn every 30 to 300 steps, to a random side: a player that wanders about
// the arena rather than running straight into the wall.
static TurnList wandering_turns(uint32_t steps, uint32_t seed) {
    TurnList list = {};
    list.turns = static_cast<Turn*>(malloc(sizeof(Turn) * (steps / 30 + 1)));
    uint32_t s = seed, at = 0;
    for (;;) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        at += 30 + s % 271;
        if (at >= steps) break;
        list.turns[list.count++] = Turn{ at, static_cast<Heading>((s >> 8) & 3) };
    }
    return list;
}

static double cpu_now(void) {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

static void BM_Match(benchmark::State& state) {
    SimOptions o = {};
    o.monitor_width = 1920;
    o.monitor_height = 1080;
    o.stage = static_cast<int32_t>(state.range(0));
    o.steps = 20000;
    o.keep_going = true;
    double game = 0, cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LabMatch lab;
        start_lab_match(o, nullptr, &lab, stderr);
        lab.turns = wandering_turns(o.steps, 0x9E3779B9u);
        state.ResumeTiming();
        double start = cpu_now();
        play_lab_match(o, nullptr, &lab, nullptr);
        cpu += cpu_now() - start;
        game += lab.game_seconds;
        state.PauseTiming();
        end_lab_match(&lab);
        state.ResumeTiming();
    }
    // The figure that matters: above 1 the stage plays in real time.
    state.counters["times_real_time"] = game / cpu;
    state.counters["steps_per_cpu_s"] = benchmark::Counter(static_cast<double>(o.steps) * state.iterations(),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Match)->Arg(1)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();

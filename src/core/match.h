// The match record: both goats, the state, stage and score counters, the one
// random generator and the step clock's fields. One record lives for the whole
// process and is reset, never reallocated.
#pragma once
#include <cstdint>
#include "core/heading.h"

enum MatchState : uint32_t { Ready = 0, Running = 1, Paused = 2, Won = 3, Lost = 4, Drawn = 5 };

// The sound effects, numbered like the MatchState each accompanies; NoSound is silence.
enum SoundKind : int32_t { NoSound = 0, RunningLoop = 1, WinJingle = 3, LoseJingle = 4 };

struct Goat {
    int32_t x;
    int32_t y;
    Heading heading;
    Heading pending_turn;  // queued by the player, NoHeading for none
};

constexpr int32_t player_goat = 0;
constexpr int32_t enemy_goat = 1;
constexpr uint32_t rng_start_state = 0x8145729Bu;

struct Match {
    Goat goats[2] = {};             // 0 player, 1 enemy
    MatchState state = Ready;
    int32_t stage = 0;
    int32_t start_stage = 1;
    uint64_t score = 0;
    uint64_t stage_start_score = 0;
    uint32_t steps = 0;              // steps of this attempt, the final one included
    double steps_per_second = 0;
    bool enemy_has_turned = false;
    uint32_t opening_side = 0;
    uint32_t rng_state = rng_start_state;  // never 0
    Heading stick_heading = NoHeading;
    double ms_per_count = 0;
    double last_tick_ms = 0;
    double step_fraction = 0;
};

// One xorshift32 draw: advances rng_state and returns it.
uint32_t xorshift32_next(Match& m);
// Mixes a counter reading into rng_state, never leaving it 0.
void seed_rng(Match& m, uint32_t c);
// Sets ms_per_count from the counter's frequency in counts per second.
void init_step_clock(Match& m, uint64_t frequency);
// Counter reading in milliseconds. The caller reads the counter, so tests and the
// headless lab drive time by hand; with ms_per_count 0 every reading is 0.
inline double time_now_ms(const Match& m, int64_t counter) {
    return static_cast<double>(counter) * m.ms_per_count;
}
// Steps per second at a stage: pow(1.06, stage - 1) * 112, infinite from 12102 on.
double stage_speed(int32_t stage);

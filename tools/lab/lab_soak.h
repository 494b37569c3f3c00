// The soak: matches played back to back on several monitor sizes and stages,
// every step checked against a model kept beside the match from what the goats
// were seen to do (their trail cells, places, score), the generator and the heap.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"
#include "render/scenery.h"
#include "render/screen.h"
#include "render/screen_damage.h"
#include "rules/match_rules.h"

// The monitors the soak plays on, from the smallest arena (600 x 280) up.
constexpr int32_t soak_monitor_count = 6;
constexpr int32_t soak_monitors[soak_monitor_count][2] = {
    { 640, 400 }, { 1024, 768 }, { 1366, 768 }, { 1920, 1080 }, { 2560, 1440 }, { 3840, 2160 },
};
constexpr int32_t soak_last_start_stage = 60;

// The first broken invariant of a step.
enum SoakFault : int32_t {
    NoFault = 0,
    GoatOutside,    // a goat off the grid, or on a wall while the match runs
    GridDiffers,    // the grid is not exactly the cells the goats marked since the reset
    ScoreDiffers,   // score != the stage's start score + steps survived
    RngStuck,       // rng_state is 0
    HeapAllocated,  // the heap grew after start-up
    ScreenDiffers,  // a paint of what changed left other pixels than a whole paint
};

// How the soak's player steers: only by random turns, also away from what is
// ahead, or also toward the enemy.
enum SoakPlayer : int32_t { WildPlayer, CarefulPlayer, ChasingPlayer };

// What the model expects, built only from what the soak saw happen.
struct SoakModel {
    uint8_t* cells;        // marked cells since the stage's reset, laid out like the grid
    size_t capacity;       // bytes in cells
    uint64_t start_score;  // the stage's start score
    uint64_t survived;     // steps the player's goat moved since the stage began
};

// Where the first broken invariant was found.
struct SoakFailure {
    SoakFault fault;
    uint64_t match_seed;  // `wimbo-lab soak --seed S --matches 1` replays the match
    uint64_t match_number;
    uint32_t step;        // steps into the match
    int32_t monitor_width, monitor_height;
    int32_t stage;
};

struct SoakTotals {
    uint64_t steps;
    uint64_t matches;  // matches started
    uint64_t checks;   // invariants checked
    uint64_t won, lost, drawn;
    uint64_t paints;         // partial paints of the layout
    uint64_t screen_checks;  // of them, compared with a whole paint
};

// The match's picture painted as the game paints it, part by part after every
// tick's worth of steps, and now and then a whole paint beside it to compare.
struct SoakScreen {
    MatchEvents events;  // what the match operations did, applied after each
    Scenery scenery;     // the arena image, sized for the largest arena; no pictures
    ScreenBuffer part;   // painted from the damage record only
    ScreenBuffer whole;  // composed whole for the comparison
    ScreenDamage damage;
    uint32_t steps_to_paint;
};

struct Soak {
    Arena arenas[soak_monitor_count];
    SoakModel model;
    SoakScreen screen;
    Match match;
    int32_t arena_index;         // the current match's arena
    uint64_t next_seed;          // the seed of the next match
    uint64_t match_seed;         // the current match's seed
    uint64_t turns_state;        // the current match's source of random player input
    uint32_t turn_mask;          // a random turn when the input's low bits under it are 0
    SoakPlayer player;           // how the player steers besides the random turns
    uint32_t match_steps;        // steps played in the current match
    uint32_t match_budget;       // steps the current match may run, 0 when none runs
    uint64_t max_matches;        // 0: no limit
    const std::atomic<uint64_t>* allocations;  // live allocation count, or null
    uint64_t allocations_at_start;
    SoakTotals totals;
    SoakFailure failure;
};

// Takes every arena, the model's cells and the screen's images (all the memory the soak will use)
// and sets the first match's seed. False when memory ran out; then none is held.
bool start_soak(Soak* soak, uint64_t seed, uint64_t max_matches);
void end_soak(Soak* soak);
// From now on the heap must not grow: allocations is read after every step and
// must keep its present value (null: the heap is not watched).
void arm_heap_watch(Soak* soak, const std::atomic<uint64_t>* allocations);
// Plays up to steps more steps, starting matches as earlier ones run out.
// Returns the first broken invariant (details in soak->failure), else NoFault;
// *finished is set when the match limit was reached.
SoakFault run_soak_steps(Soak* soak, uint32_t steps, bool* finished);

// The model after a stage reset: no marked cells, the scores as given.
void reset_soak_model(const Arena& a, SoakModel* model, uint64_t start_score, uint64_t survived);
// Adds what one step did: each goat whose place changed marked its new place,
// and a player's goat that moved survived the step.
void record_soak_step(const Arena& a, const Goat before[2], const Match& m, SoakModel* model);
// Checks the invariants after a step, in the order of SoakFault; *checks grows
// by the number checked. The heap is checked only when heap_watched: it must
// hold exactly the allocations counted at start-up.
SoakFault check_soak_step(const Arena& a, const Match& m, const SoakModel& model, bool heap_watched,
                          uint64_t heap_at_start, uint64_t heap_now, uint64_t* checks);
// A one-line name for a fault.
const char* soak_fault_text(SoakFault fault);

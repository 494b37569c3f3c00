// The soak's driver and its invariants. The model is built from the goats'
// places before and after each step, never from the grid or the match rules'
// own bookkeeping, so a rule that marks, forgets or scores wrongly shows up.
#include "lab/lab_soak.h"
#include <cstdlib>
#include <cstring>
#include "app/match_effects.h"
#include "render/screen_damage.h"
#include "rules/match_rules.h"

// The soak's own randomness (match set-up and the player's input) is kept
// apart from the match's generator, which only the rules may draw from.
static uint64_t splitmix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

static uint32_t next_random(Soak* s) {
    uint64_t x = s->turns_state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    s->turns_state = x;
    return static_cast<uint32_t>(x >> 32);
}

static size_t layout_words(const Arena& a) {
    return static_cast<size_t>(a.client_width) * static_cast<size_t>(a.client_height);
}

// Where the match records what it did: trails go into the soak's arena image.
static MatchEvents* events(Soak* s) {
    s->screen.events.image = &s->screen.scenery.image;
    return &s->screen.events;
}

// As in the game: the trails the steps marked are damaged, and a stage reset lays
// out the backdrop and is painted whole. The soak has no sound.
static void apply_events(Soak* s) {
    SoakScreen& screen = s->screen;
    apply_match_events(s->arenas[s->arena_index], s->match, &screen.events, &screen.scenery, &screen.damage);
}

static bool start_screen(SoakScreen* screen, size_t image_words, size_t layout) {
    screen->scenery.image.pixels = static_cast<uint32_t*>(calloc(image_words, sizeof(uint32_t)));
    screen->part.pixels = static_cast<uint32_t*>(calloc(layout, sizeof(uint32_t)));
    screen->whole.pixels = static_cast<uint32_t*>(calloc(layout, sizeof(uint32_t)));
    return screen->scenery.image.pixels && screen->part.pixels && screen->whole.pixels;
}

static void end_screen(SoakScreen* screen) {
    free(screen->scenery.image.pixels);
    free(screen->part.pixels);
    free(screen->whole.pixels);
    *screen = SoakScreen{};
}

bool start_soak(Soak* s, uint64_t seed, uint64_t max_matches) {
    *s = Soak{};
    size_t largest = 0, largest_layout = 0;
    for (int32_t i = 0; i < soak_monitor_count; i++) {
        if (!size_arena(&s->arenas[i], soak_monitors[i][0], soak_monitors[i][1])) {
            end_soak(s);
            return false;
        }
        if (arena_cells(s->arenas[i]) > largest) largest = arena_cells(s->arenas[i]);
        if (layout_words(s->arenas[i]) > largest_layout) largest_layout = layout_words(s->arenas[i]);
    }
    s->model.cells = static_cast<uint8_t*>(calloc(largest, 1));
    if (!s->model.cells || !start_screen(&s->screen, largest, largest_layout)) {
        end_soak(s);
        return false;
    }
    s->model.capacity = largest;
    s->next_seed = seed;
    s->max_matches = max_matches;
    return true;
}

void end_soak(Soak* s) {
    for (Arena& a : s->arenas) free_arena(&a);
    free(s->model.cells);
    s->model = SoakModel{};
    end_screen(&s->screen);
}

void arm_heap_watch(Soak* s, const std::atomic<uint64_t>* allocations) {
    s->allocations = allocations;
    s->allocations_at_start = allocations ? allocations->load(std::memory_order_relaxed) : 0;
}

void reset_soak_model(const Arena& a, SoakModel* model, uint64_t start_score, uint64_t survived) {
    memset(model->cells, 0, arena_cells(a));
    model->start_score = start_score;
    model->survived = survived;
}

static bool on_grid(const Arena& a, const Goat& g) {
    return g.x >= 0 && g.x <= a.width && g.y >= 0 && g.y <= a.height;
}

void record_soak_step(const Arena& a, const Goat before[2], const Match& m, SoakModel* model) {
    for (int32_t g = 0; g < 2; g++) {
        const Goat& now = m.goats[g];
        if (now.x == before[g].x && now.y == before[g].y) continue;
        // A goat off the grid is the goat check's finding; it marks nothing here.
        if (on_grid(a, now)) model->cells[cell_index(a, now.x, now.y)] = static_cast<uint8_t>(g + 1);
        if (g == player_goat) model->survived += 1;
    }
}

SoakFault check_soak_step(const Arena& a, const Match& m, const SoakModel& model, bool heap_watched,
                          uint64_t heap_at_start, uint64_t heap_now, uint64_t* checks) {
    *checks += 1;
    const int32_t start_y[2] = { a.player_start_y, a.enemy_start_y };
    for (int32_t g = 0; g < 2; g++) {
        const Goat& goat = m.goats[g];
        if (!on_grid(a, goat)) return GoatOutside;
        // A running goat has either not left its start on the left wall yet or
        // stands on open ground it has just marked.
        const bool at_start = goat.x == 0 && goat.y == start_y[g];
        const bool open = goat.x > 0 && goat.x < a.width && goat.y > 0 && goat.y < a.height;
        if (m.state == Running && !at_start && !open) return GoatOutside;
    }
    *checks += 1;
    if (memcmp(a.occupancy, model.cells, arena_cells(a)) != 0) return GridDiffers;
    *checks += 1;
    if (m.stage_start_score != model.start_score || m.score != model.start_score + model.survived)
        return ScoreDiffers;
    *checks += 1;
    if (m.rng_state == 0) return RngStuck;
    if (heap_watched) {
        *checks += 1;
        if (heap_now != heap_at_start) return HeapAllocated;
    }
    return NoFault;
}

const char* soak_fault_text(SoakFault fault) {
    switch (fault) {
    case NoFault: return "no fault";
    case GoatOutside: return "a goat is outside the arena while the match runs";
    case GridDiffers: return "the grid differs from the trail cells the goats marked since the stage's reset";
    case ScoreDiffers: return "the score differs from the stage's start score plus the steps survived";
    case RngStuck: return "the generator's state is 0";
    case HeapAllocated: return "the heap was allocated from after start-up";
    case ScreenDiffers: return "a paint of what changed differs from a whole paint of the layout";
    }
    return "unknown fault";
}

static SoakFault record_fault(Soak* s, SoakFault* fault) {
    if (*fault != NoFault) {
        SoakFailure& f = s->failure;
        f.fault = *fault;
        f.match_seed = s->match_seed;
        f.match_number = s->totals.matches;
        f.step = s->match_steps;
        f.monitor_width = soak_monitors[s->arena_index][0];
        f.monitor_height = soak_monitors[s->arena_index][1];
        f.stage = s->match.stage;
    }
    return *fault;
}

static SoakFault check_now(Soak* s, SoakFault* fault) {
    const uint64_t heap_now = s->allocations ? s->allocations->load(std::memory_order_relaxed) : 0;
    *fault = check_soak_step(s->arenas[s->arena_index], s->match, s->model, s->allocations != nullptr,
                             s->allocations_at_start, heap_now, &s->totals.checks);
    return record_fault(s, fault);
}

// A paint after a tick's worth of steps (one to six, as the step clock runs
// them at the early stages), and every sixteenth paint a whole one beside it.
static SoakFault paint_now(Soak* s, SoakFault* fault) {
    *fault = NoFault;
    SoakScreen& screen = s->screen;
    if (screen.steps_to_paint > 1) {
        screen.steps_to_paint--;
        return NoFault;
    }
    screen.steps_to_paint = 1 + static_cast<uint32_t>(s->totals.paints % 6);
    const Arena& a = s->arenas[s->arena_index];
    ClientRects shown;
    paint_damage(&screen.damage, a, s->match, screen.scenery, &screen.part, PixelView{ nullptr, 0, 0, 0 }, &shown);
    s->totals.paints += 1;
    if (s->totals.paints % 16 != 0) return NoFault;
    compose_screen(a, s->match, screen.scenery, &screen.whole);
    s->totals.screen_checks += 1;
    if (memcmp(screen.part.pixels, screen.whole.pixels, layout_words(a) * sizeof(uint32_t)) != 0) *fault = ScreenDiffers;
    return record_fault(s, fault);
}

// A fresh match from the next seed: a random monitor, starting stage, clock
// seeding and length, started at once as Enter would.
static void begin_match(Soak* s) {
    s->match_seed = s->next_seed;
    s->next_seed = splitmix64(s->match_seed);
    s->turns_state = splitmix64(s->match_seed ^ 0x5A5A5A5A5A5A5A5Aull) | 1u;
    s->arena_index = static_cast<int32_t>(next_random(s) % soak_monitor_count);
    Arena& a = s->arenas[s->arena_index];
    Match& m = s->match;
    m = Match{};
    if (next_random(s) & 1u) seed_rng(m, next_random(s));
    m.start_stage = static_cast<int32_t>(1 + next_random(s) % soak_last_start_stage);
    SoakScreen& screen = s->screen;
    screen.part.width = screen.whole.width = a.client_width;
    screen.part.height = screen.whole.height = a.client_height;
    screen.damage = ScreenDamage{};  // nothing shown of this arena yet
    screen.steps_to_paint = 1;
    restart_run(a, m, events(s));
    apply_events(s);
    reset_soak_model(a, &s->model, 0, 0);
    start_or_advance(a, m, events(s), 0.0);
    apply_events(s);
    constexpr uint32_t turn_masks[3] = { 7, 63, 511 };
    s->turn_mask = turn_masks[next_random(s) % 3];
    s->player = static_cast<SoakPlayer>(next_random(s) % 3);
    s->match_steps = 0;
    s->match_budget = 500 + next_random(s) % 12000;
    s->totals.matches += 1;
}

// A careful player turns, on a crossing, away from a wall or trail that it
// would hit before the next crossing, to the side with the longer way free;
// it lives long enough to win and to meet the enemy head-on.
static void careful_turn(const Arena& a, Match& m) {
    const Goat& p = m.goats[player_goat];
    if (!is_inner_lattice_point(a, p.x, p.y) || free_run(a, p.x, p.y, p.heading, 10) >= 10) return;
    const Heading right = right_turn(p.heading), left = left_turn(p.heading);
    queue_turn(m, free_run(a, p.x, p.y, right, 10000) >= free_run(a, p.x, p.y, left, 10000) ? right : left);
}

// A chasing player heads for the enemy's goat where it can, so that the two
// meet head-on or crash together now and then: the draws.
static void chasing_turn(const Arena& a, Match& m) {
    const Goat& p = m.goats[player_goat];
    const Goat& e = m.goats[enemy_goat];
    if (!is_inner_lattice_point(a, p.x, p.y)) return;
    const int32_t dx = e.x - p.x, dy = e.y - p.y;
    const Heading toward_x = dx >= 0 ? Right : Left, toward_y = dy >= 0 ? Down : Up;
    // On the enemy's row or column, face it: a head-on run.
    Heading wanted = perpendicular(toward_x, p.heading) ? toward_x : toward_y;
    if (dy == 0 && dx != 0) wanted = toward_x;
    if (dx == 0 && dy != 0) wanted = toward_y;
    if (perpendicular(wanted, p.heading) && free_run(a, p.x, p.y, wanted, 10) >= 10) queue_turn(m, wanted);
    else careful_turn(a, m);
}

// What a player might do before a step: mostly nothing, now and then a turn
// (some of them not headings at all), rarely a pause and resume or a restart.
static void random_input(Soak* s) {
    Arena& a = s->arenas[s->arena_index];
    Match& m = s->match;
    const uint32_t r = next_random(s);
    if (s->player == CarefulPlayer) careful_turn(a, m);
    if (s->player == ChasingPlayer) chasing_turn(a, m);
    if ((r & s->turn_mask) == 0) queue_turn(m, static_cast<Heading>(static_cast<int32_t>((r >> 10) % 6) - 1));
    if (((r >> 8) & 1023u) == 0) {
        pause_match(m, events(s));
        start_or_advance(a, m, events(s), 0.0);
        apply_events(s);
    }
    if (((r >> 18) & 8191u) == 0) {
        restart_run(a, m, events(s));
        apply_events(s);
        reset_soak_model(a, &s->model, 0, 0);
        start_or_advance(a, m, events(s), 0.0);
        apply_events(s);
    }
}

// After a won, lost or drawn step the next attempt starts, as --continue does;
// the model follows the stage's start score and what counts as survived.
static void continue_match(Soak* s) {
    Arena& a = s->arenas[s->arena_index];
    SoakModel& model = s->model;
    const MatchState state = s->match.state;
    if (state == Won) reset_soak_model(a, &model, model.start_score + model.survived, 0);
    if (state == Lost) reset_soak_model(a, &model, model.start_score, 0);
    if (state == Drawn) reset_soak_model(a, &model, model.start_score, model.survived);
    start_or_advance(a, s->match, events(s), 0.0);
    apply_events(s);
}

SoakFault run_soak_steps(Soak* s, uint32_t steps, bool* finished) {
    *finished = false;
    SoakFault fault = NoFault;
    for (uint32_t i = 0; i < steps; i++) {
        if (s->match_steps >= s->match_budget) {
            if (s->max_matches != 0 && s->totals.matches >= s->max_matches) {
                *finished = true;
                return NoFault;
            }
            begin_match(s);
            if (check_now(s, &fault) != NoFault) return fault;
        }
        Match& m = s->match;
        if (m.state == Won || m.state == Lost || m.state == Drawn) continue_match(s);
        random_input(s);
        const Goat before[2] = { m.goats[0], m.goats[1] };
        Arena& a = s->arenas[s->arena_index];
        step_match(a, m, events(s));
        apply_events(s);
        record_soak_step(a, before, m, &s->model);
        s->match_steps += 1;
        s->totals.steps += 1;
        if (m.state == Won) s->totals.won += 1;
        if (m.state == Lost) s->totals.lost += 1;
        if (m.state == Drawn) s->totals.drawn += 1;
        if (check_now(s, &fault) != NoFault) return fault;
        if (paint_now(s, &fault) != NoFault) return fault;
    }
    return NoFault;
}

// Scripted matches: the same rules and enemy as the game, driven step by step.
#include "lab/lab_match.h"
#include <cinttypes>
#include "app/match_effects.h"

// The lab has no sound, and nothing paints part by part; the picture, when there
// is one, follows every operation as in the game.
static void apply_events(LabMatch* lab, Scenery* scenery) {
    apply_match_events(lab->arena, lab->match, &lab->events, scenery, nullptr);
}

bool start_lab_match(const SimOptions& o, Scenery* scenery, LabMatch* lab, FILE* err) {
    *lab = LabMatch{};
    // Null without scenery; set here because the reset above has just cleared the whole struct.
    lab->events.image = scenery ? &scenery->image : nullptr;
    if (o.turns_path && !read_turns_file(o.turns_path, &lab->turns, err)) return false;
    if (!size_arena(&lab->arena, o.monitor_width, o.monitor_height)) {
        fprintf(err, "wimbo-lab: not enough memory for the arena of a %dx%d monitor\n", o.monitor_width, o.monitor_height);
        // The turns were read before the arena was sized, so they are released here to leave the
        // caller holding nothing.
        free_turns(&lab->turns);
        lab->short_of_memory = true;
        return false;
    }
    Match& m = lab->match;
    if (o.has_seed) seed_rng(m, o.seed);
    m.start_stage = o.stage;
    restart_run(lab->arena, m, &lab->events);
    apply_events(lab, scenery);
    // Placed after seeding and the run's reset, so the given state replaces whatever those left,
    // and before the stage starts.
    if (o.has_rng) m.rng_state = o.rng;
    if (o.ready) return true;
    start_or_advance(lab->arena, m, &lab->events, 0.0);
    apply_events(lab, scenery);
    return true;
}

uint32_t play_lab_match(const SimOptions& o, Scenery* scenery, LabMatch* lab, FILE* log) {
    Match& m = lab->match;
    int32_t next_turn = 0;
    uint32_t played = 0;
    for (uint32_t i = 0; i < o.steps; i++) {
        while (next_turn < lab->turns.count && lab->turns.turns[next_turn].step < i) next_turn++;
        // Relies on the list being sorted by step, since next_turn only moves forward. With turns
        // at steps 3, 3 and 5, step 3 queues both of its turns in file order before the match
        // moves, and next_turn then rests on the 5.
        while (next_turn < lab->turns.count && lab->turns.turns[next_turn].step == i)
            queue_turn(m, lab->turns.turns[next_turn++].heading);
        if (m.state != Running) {
            // Step numbers run on across stages, so i is not reset when the next attempt starts. A
            // state other than won, lost or drawn ends play even with keep_going.
            if (!o.keep_going || (m.state != Won && m.state != Lost && m.state != Drawn)) break;
            start_or_advance(lab->arena, m, &lab->events, 0.0);
            apply_events(lab, scenery);
        }
        step_match(lab->arena, m, &lab->events);
        apply_events(lab, scenery);
        // Summed per step from the match's current rate: 120 steps at 60 a second add 2 seconds.
        lab->game_seconds += 1.0 / m.steps_per_second;
        played++;
        if (log) {
            print_step_line(log, i, m);
            // The step whose line failed is already in the returned count.
            if (ferror(log)) break;  // nobody reads the rest
        }
    }
    return played;
}

void end_lab_match(LabMatch* lab) {
    free_arena(&lab->arena);
    free_turns(&lab->turns);
}

void print_step_line(FILE* f, uint32_t i, const Match& m) {
    const Goat& p = m.goats[player_goat];
    const Goat& e = m.goats[enemy_goat];
    fprintf(f, "%" PRIu32 " %" PRIu32 " %" PRId32 " %" PRIu64 " %" PRIu32 " %d %d %d %d %d %d %d %d %" PRIu32 " %" PRIu32 "\n",
            i, m.state, m.stage, m.score, m.steps, p.x, p.y, p.heading, p.pending_turn, e.x, e.y, e.heading,
            m.enemy_has_turned, m.opening_side, m.rng_state);
}

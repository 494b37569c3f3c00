// Stage reset, start/pause/turns and the step of both goats. The order of the
// tests in step_match decides who crashes first and what is drawn.
#include "rules/match_rules.h"
#include <cstring>
#include "enemy/enemy.h"

// Moves the match between its states, changing the arena's occupancy and the Match record and
// noting side effects in an optional MatchEvents. Sounds and stage resets are only recorded there
// for the caller to carry out, while trails are also painted straight into its image. Restarts,
// new stages and replays all go through reset_stage, which leaves m.state alone, so its callers
// set the state afterwards. step_match does not look at the state on entry; on_timer_clock calls
// it only while the match is Running.
static ArenaImage* arena_image(const MatchEvents* events) { return events ? events->image : nullptr; }

// Records what sounds from now on, replacing whatever sounded before.
static void ask_sound(MatchEvents* events, SoundKind kind) {
    if (!events) return;
    events->sound_changed = true;
    events->sound = kind;
}

void reset_stage(Arena& a, Match& m, MatchEvents* events) {
    memset(a.occupancy, 0, arena_cells(a));
    if (events) events->stage_reset = true;
    m.goats[player_goat] = Goat{ 0, a.player_start_y, Right, NoHeading };
    m.goats[enemy_goat] = Goat{ 0, a.enemy_start_y, Right, NoHeading };
    m.steps = 0;
    m.steps_per_second = stage_speed(m.stage);
    m.enemy_has_turned = 0;
    m.step_fraction = 0;
    m.stick_heading = NoHeading;
    // Only the lowest bit is kept, giving 0 or 1. Each reset draws again, so a replay of the same
    // stage may get the other side.
    m.opening_side = xorshift32_next(m) & 1u;
}

void restart_run(Arena& a, Match& m, MatchEvents* events) {
    // Must come before reset_stage, which takes the speed from m.stage.
    m.stage = m.start_stage;
    m.stage_start_score = 0;
    m.score = 0;
    reset_stage(a, m, events);
    m.state = Ready;
    ask_sound(events, NoSound);
}

bool run_untouched(const Match& m) { return m.state == Ready && m.stage == m.start_stage && m.score == 0; }

void start_or_advance(Arena& a, Match& m, MatchEvents* events, double now_ms) {
    if (m.state == Won) {
        m.stage += 1;
        m.stage_start_score = m.score;
        reset_stage(a, m, events);
    } else if (m.state == Lost) {
        // With 120 points at the stage's start and 200 now, a loss goes back to 120. After a draw
        // the 200 stays, but stage_start_score is still 120, so a later loss on this stage drops
        // the drawn attempt's points too.
        m.score = m.stage_start_score;
        reset_stage(a, m, events);
    } else if (m.state == Drawn) {
        reset_stage(a, m, events);  // the drawn attempt's points count
    }
    if (m.state == Running) return;
    m.step_fraction = 0;
    // Restarting the clock here keeps time spent paused or waiting from turning into steps.
    m.last_tick_ms = now_ms;
    m.state = Running;
    ask_sound(events, RunningLoop);
}

void pause_match(Match& m, MatchEvents* events) {
    m.state = Paused;
    ask_sound(events, NoSound);
}

// A valid turn replaces one already waiting; a rejected one leaves it in place.
void queue_turn(Match& m, Heading h) {
    Goat& p = m.goats[player_goat];
    if (is_heading(h) && perpendicular(h, p.heading)) p.pending_turn = static_cast<Heading>(h);
}

// Ends the step with a finished match: the jingle replaces the running loop.
static void finish(Match& m, MatchEvents* events, MatchState state) {
    m.state = state;
    ask_sound(events, state == Won ? WinJingle : state == Lost ? LoseJingle : NoSound);
}

// Marks goat g's trail and notes where, when the trail reaches an image.
static void mark(Arena& a, MatchEvents* events, int32_t g, Heading heading, int32_t x, int32_t y) {
    ArenaImage* image = arena_image(events);
    mark_trail(a, image, g, heading, x, y);
    if (!image || !image->pixels) return;
    TrailMarks& t = events->trails;
    if (t.count < trail_mark_capacity) t.at[t.count] = Position{ x, y };
    // The first mark since count was cleared seeds the box, so clearing count is enough to forget
    // the old box.
    if (t.count == 0) {
        t.left = t.right = x;
        t.top = t.bottom = y;
    }
    if (x < t.left) t.left = x;
    if (x > t.right) t.right = x;
    if (y < t.top) t.top = y;
    if (y > t.bottom) t.bottom = y;
    if (t.count < INT32_MAX) t.count++;
}

void step_match(Arena& a, Match& m, MatchEvents* events) {
    Goat& p = m.goats[player_goat];
    Goat& e = m.goats[enemy_goat];

    bool player_turned = false;
    // Between inner lattice points the turn stays queued and is tried again on the next step.
    if (is_inner_lattice_point(a, p.x, p.y) && is_heading(p.pending_turn) &&
        perpendicular(p.pending_turn, p.heading)) {
        p.heading = p.pending_turn;
        p.pending_turn = NoHeading;
        player_turned = true;
    }

    const Heading h = apply_opening_rule(a, m, choose_enemy_heading(a, m, player_turned));
    if (h != e.heading) m.enemy_has_turned = true;
    e.heading = h;

    const int32_t px = p.x + heading_steps[p.heading].dx, py = p.y + heading_steps[p.heading].dy;
    const int32_t ex = e.x + heading_steps[e.heading].dx, ey = e.y + heading_steps[e.heading].dy;

    if (px == ex && py == ey) {
        // Every way out of a step counts it exactly once, even when neither goat moves, because
        // on_timer_clock compares m.steps to decide on repainting.
        m.steps += 1;
        finish(m, events, Drawn);
        return;
    }
    if (is_blocked(a, px, py)) {
        if (is_blocked(a, ex, ey)) {
            m.steps += 1;
            finish(m, events, Drawn);
            return;
        }
        // The enemy still makes its move when only the player crashes; the player stays put and
        // scores nothing.
        e.x = ex;
        e.y = ey;
        m.steps += 1;
        mark(a, events, enemy_goat, e.heading, ex, ey);
        finish(m, events, Lost);
        return;
    }
    // Tested before the player's new position is marked.
    const bool enemy_free = !is_blocked(a, ex, ey);
    p.x = px;
    p.y = py;
    m.steps += 1;
    mark(a, events, player_goat, p.heading, px, py);
    m.score += 1;
    // The winning step has already moved the player and earned its point; the enemy stays where it
    // was.
    if (!enemy_free) {
        finish(m, events, Won);
        return;
    }
    e.x = ex;
    e.y = ey;
    mark(a, events, enemy_goat, e.heading, ex, ey);
}

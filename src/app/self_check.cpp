// The self-check's scenarios, in their fixed order: every random draw of the
// sequence follows from that order, so two runs on the same arena agree.
#include "app/self_check.h"
#include <cstring>
#include "app/command_line.h"
#include "app/match_effects.h"
#include "enemy/enemy.h"
#include "rules/match_rules.h"
#include "sound/sound.h"

// Sets up small positions by hand, runs the real rules on them and reports the first mismatch as a
// number. The groups share one arena and one match, so a scenario resets the stage and then
// overwrites only the goats, cells and counters it depends on. Each group returns 0 to let the
// next one run. Events are passed as null until the last group, which needs them to follow the
// sound requests.
static void mark(Arena& a, int32_t x, int32_t y, Cell v) { a.occupancy[cell_index(a, x, y)] = v; }
static Cell cell(const Arena& a, int32_t x, int32_t y) { return a.occupancy[cell_index(a, x, y)]; }
static void step(Arena& a, Match& m) { step_match(a, m, nullptr); }

static int32_t check_parser(void) {
    const struct { const char* text; int32_t stage; } cases[] = {
        { "", 1 }, { " --stage=17 ", 17 }, { "25", 25 }, { "--stage=0", 0 },
        { "--stage=-4", 0 }, { "--stage=12xyz", 0 }, { "--stage=99999999999999999999", 0 },
    };
    // The cases cover the default, surrounding blanks, a bare number, zero, a sign, trailing
    // letters and a number too long for any long; they all share code 25.
    for (const auto& c : cases)
        if (parse_start_stage(c.text) != c.stage) return 25;
    return 0;
}

// Scenarios 2 to 10: restart, reset, turns, steps and the three crash outcomes.
static int32_t check_step_rules(Arena& a, Match& m) {
    m.start_stage = parse_start_stage("--stage=12");
    restart_run(a, m, nullptr);
    if (m.stage != 12 || m.state != Ready || m.score != 0) return 26;

    Goat& p = m.goats[player_goat];
    Goat& e = m.goats[enemy_goat];
    m.start_stage = 1;
    m.stage = 1;
    reset_stage(a, m, nullptr);
    m.state = Running;
    if (p.x != 0 || p.y != a.player_start_y || p.y - e.y != 50) return 1;

    // Both goats start out heading right, so Left would be a reversal and must leave no pending
    // turn.
    queue_turn(m, Left);
    if (p.pending_turn != NoHeading) return 2;

    // Up is queued at x = 0 but has to wait for the crossing at x = 10: after five steps both
    // goats are still on their rows at x = 5, with one point scored per step.
    queue_turn(m, Up);
    for (int i = 0; i < 5; i++) step(a, m);
    if (p.x != 5 || e.x != 5 || m.score != 5) return 3;

    if (m.state == Running) {
        queue_turn(m, Up);
        // Left is again a reversal and must not displace the Up already waiting.
        queue_turn(m, Left);
    }
    for (int i = 0; i < 5; i++) step(a, m);
    if (p.x != 10 || p.y != a.player_start_y || cell(a, 10, a.player_start_y) == 0) return 4;

    // Step 10 only reaches the crossing; the turn shows in step 11, which moves the player one row
    // up, since y grows downwards.
    step(a, m);
    if (p.x != 10 || p.y != a.player_start_y - 1 || p.heading != Up) return 5;

    reset_stage(a, m, nullptr);
    m.state = Running;
    // From the last column the next step to the right leaves the arena, which loses the match for
    // the player and, below, wins it when the enemy does the same.
    p.x = a.width - 1;
    p.y = 101;
    step(a, m);
    if (m.state != Lost) return 6;

    reset_stage(a, m, nullptr);
    m.state = Running;
    e.x = a.width - 1;
    e.y = 101;
    step(a, m);
    if (m.state != Won) return 7;

    reset_stage(a, m, nullptr);
    m.state = Running;
    p.x = 51;
    p.y = 51;
    // The goats face each other at x = 51 and x = 53, so one step takes both into x = 52 and
    // neither wins.
    e = Goat{ 53, 51, Left, e.pending_turn };
    step(a, m);
    if (m.state != Drawn) return 8;
    return 0;
}

// Clears any waiting turn but leaves the arena alone: a scenario that needs the goat's own cell
// occupied calls mark as well.
static void place(Goat& g, int32_t x, int32_t y, Heading heading) {
    g.x = x;
    g.y = y;
    g.heading = heading;
    g.pending_turn = NoHeading;
}

// Scenarios 11 to 15: the enemy's heading choice and its opening rule.
static int32_t check_enemy(Arena& a, Match& m) {
    Goat& p = m.goats[player_goat];
    Goat& e = m.goats[enemy_goat];

    reset_stage(a, m, nullptr);
    place(e, 200, 200, Right);
    // Trails block the way right and the way down for ten cells, and left is a reversal, which
    // leaves Up.
    for (int32_t i = 1; i <= 10; i++) {
        mark(a, 200 + i, 200, PlayerTrail);
        mark(a, 200, 200 + i, PlayerTrail);
    }
    if (choose_enemy_heading(a, m, false) != Up) return 10;

    reset_stage(a, m, nullptr);
    place(e, 200, 200, Right);
    mark(a, 200, 200, EnemyTrail);
    // Builds a closed box whose only gap is at (201, 200), straight ahead of the enemy. Inside lie
    // 28 by 19 free cells, so the way looks open at first but has no exit.
    for (int32_t x = 201; x <= 230; x++) {
        mark(a, x, 190, PlayerTrail);
        mark(a, x, 210, PlayerTrail);
    }
    for (int32_t y = 190; y <= 210; y++) {
        mark(a, 230, y, PlayerTrail);
        if (y != 200) mark(a, 201, y, PlayerTrail);
    }
    if (choose_enemy_heading(a, m, false) == Right) return 13;

    reset_stage(a, m, nullptr);
    m.stage = 5;
    place(p, 200, 200, Right);
    place(e, 270, 170, Right);
    mark(a, 200, 200, PlayerTrail);
    mark(a, 270, 170, EnemyTrail);
    // The enemy is 70 cells ahead of the player and 30 rows above its path, and is expected to
    // turn down towards that path.
    if (choose_enemy_heading(a, m, false) != Down) return 15;
    // Choosing a heading must leave the arena as it was: both trail cells keep their marks, and
    // the cells beside them stay empty.
    if (cell(a, 200, 200) != 1 || cell(a, 270, 170) != 2 || cell(a, 201, 200) != 0 ||
        cell(a, 270, 171) != 0)
        return 16;

    reset_stage(a, m, nullptr);
    place(p, 200, 200, Down);
    place(e, 260, 290, Down);
    mark(a, 200, 200, PlayerTrail);
    mark(a, 260, 290, EnemyTrail);
    // The same idea with the player heading down: the enemy is 90 rows ahead and 60 columns to the
    // right, so it should close in to the left.
    if (choose_enemy_heading(a, m, false) != Left) return 17;

    m.stage = 1;
    reset_stage(a, m, nullptr);
    p.x = 200;
    p.y = 250;
    e.x = 200;
    e.y = 200;
    m.opening_side = 1;
    mark(a, 200, 200, EnemyTrail);
    mark(a, 200, 250, PlayerTrail);
    // The side decides here, not the heading passed in: side 1 turns an offered Up into Down, and
    // side 0 turns an offered Down into Up.
    if (apply_opening_rule(a, m, Up) != Down) return 19;
    m.opening_side = 0;
    if (apply_opening_rule(a, m, Down) != Up) return 20;
    // With the cell above the enemy taken, side 0 can no longer give Up, and the expected answer
    // is Right.
    mark(a, 200, 199, PlayerTrail);
    if (apply_opening_rule(a, m, Down) != Right) return 21;
    // Once the enemy has turned, the rule is over and the offered heading comes back unchanged.
    m.enemy_has_turned = true;
    if (apply_opening_rule(a, m, Down) != Down) return 22;
    return 0;
}

// Scenario 16: a player who never turns must not win within the limit.
static int32_t check_straight_runs(Arena& a, Match& m) {
    // The player starts at x = 0 and moves one cell a step, so stopping at width - 10 keeps the
    // right edge from deciding the run; a width of 640 gives 630 steps.
    const int32_t limit = a.width - 10 < 1344 ? a.width - 10 : 1344;
    for (uint32_t seed = 1; seed <= 5; seed++) {
        reset_stage(a, m, nullptr);
        // Set after the reset, so that the steps start from this seed whatever the reset did to
        // the state.
        m.rng_state = seed;
        m.state = Running;
        for (int32_t n = 0; n < limit && m.state == Running; n++) step(a, m);
        // Losing, drawing or still running at the limit all pass.
        if (m.state == Won) return 12;
    }
    return 0;
}

// Scenarios 17 to 19: replay, next stage and the sound images.
static int32_t check_transitions(Arena& a, Match& m, SoundBank* bank) {
    // Must come first: the player below takes its sounds from this bank, and the last checks
    // compare its bytes.
    synthesize_sound_bank(bank);
    SoundPlayer player = { bank, NoSound, false };
    MatchEvents events = {};

    m.stage = 7;
    m.stage_start_score = 500;
    m.score = 780;
    m.steps = 93;
    m.state = Lost;
    // After a loss the same stage starts again at its starting score, so the 280 points above 500
    // are dropped and the steps return to 0.
    start_or_advance(a, m, &events, time_now_ms(m, 0));
    play_sound_request(&player, apply_match_events(a, m, &events, nullptr, nullptr).sound);
    stop_sound(&player);
    const Goat& p = m.goats[player_goat];
    if (m.stage != 7 || m.score != 500 || m.state != Running || p.x != 0 || m.steps != 0 ||
        p.y != a.player_start_y)
        return 23;

    m.score = 840;
    m.state = Won;
    // After a win the score is kept and becomes the next stage's starting score: stage 7 with 840
    // leads to stage 8 starting from 840.
    start_or_advance(a, m, &events, time_now_ms(m, 0));
    play_sound_request(&player, apply_match_events(a, m, &events, nullptr, nullptr).sound);
    stop_sound(&player);
    if (m.stage != 8 || m.stage_start_score != 840 || m.score != 840) return 24;

    const uint8_t* win = sound_image(*bank, WinJingle).bytes;
    const uint8_t* lose = sound_image(*bank, LoseJingle).bytes;
    const uint8_t* running = sound_image(*bank, RunningLoop).bytes;
    // Comparing from behind the header makes the test depend on the samples alone.
    const size_t samples = wav_image_bytes - wav_header_bytes;
    if (memcmp(win, "RIFF", 4) != 0) return 11;
    if (memcmp(win + wav_header_bytes, lose + wav_header_bytes, samples) == 0) return 11;
    if (memcmp(lose + wav_header_bytes, running + wav_header_bytes, samples) == 0) return 11;
    return 0;
}

// The codes are labels, not positions: the parser's 25 is tested before 26 and 1.
int32_t run_self_check(Arena& a, Match& m, SoundBank* bank) {
    int32_t code = check_parser();
    if (code == 0) code = check_step_rules(a, m);
    if (code == 0) code = check_enemy(a, m);
    if (code == 0) code = check_straight_runs(a, m);
    if (code == 0) code = check_transitions(a, m, bank);
    return code;
}

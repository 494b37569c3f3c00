// The step rules, stage transitions and the sounds each transition asks for.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "rules/match_rules.h"

// Drives the match functions on a small arena with hand-set goats, then checks the state, score,
// occupancy cells and event flags they leave behind. The tests share an arena, a match and one
// event record. SetUp restarts the run before it forces the state to Running, so a test body
// begins with the restart's flags still set in the record. A test that must know which call raised
// a flag therefore clears the record first.
class MatchRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests use literal coordinates that depend on this size, such as x = 599 as the last
        // column, so a different size must stop the test here.
        ASSERT_TRUE(size_arena(&a, 858, 600));  // 600 x 420
        restart_run(a, m, out);
        // Set directly rather than through start_or_advance, so the record still holds the
        // restart's NoSound and no running loop has been asked for.
        m.state = Running;
    }
    void TearDown() override { free_arena(&a); }
    uint8_t cell(int32_t x, int32_t y) const { return a.occupancy[cell_index(a, x, y)]; }
    void step() { step_match(a, m, out); }
    Goat& p() { return m.goats[player_goat]; }
    Goat& e() { return m.goats[enemy_goat]; }

    Arena a = {};
    Match m;
    MatchEvents events = {};
    MatchEvents* out = &events;
};

TEST_F(MatchRules, RestartLaysOutTheFirstStage) {
    ASSERT_EQ(a.width, 600);
    ASSERT_EQ(a.height, 420);
    m.start_stage = 4;
    m.score = 99;
    // A stale mark away from both starting places, to show that a restart wipes the grid and does
    // not merely put the goats back.
    a.occupancy[cell_index(a, 100, 100)] = EnemyTrail;
    // SetUp's restart already raised both flags, so without this the checks below would pass even
    // if this restart recorded nothing.
    events = MatchEvents{};
    restart_run(a, m, out);
    EXPECT_EQ(m.state, Ready);
    EXPECT_EQ(m.stage, 4);
    EXPECT_EQ(m.score, 0u);
    EXPECT_EQ(m.steps, 0u);
    EXPECT_EQ(cell(100, 100), 0);
    EXPECT_EQ(p().x, 0);
    EXPECT_EQ(p().y, a.player_start_y);
    EXPECT_EQ(e().y, a.player_start_y - 50);
    EXPECT_EQ(p().heading, Right);
    EXPECT_EQ(e().pending_turn, -1);
    EXPECT_TRUE(events.stage_reset);
    EXPECT_TRUE(events.sound_changed);
    EXPECT_EQ(events.sound, NoSound);
    EXPECT_EQ(m.steps_per_second, stage_speed(4));
}

TEST_F(MatchRules, OnlyAReadyRunAtItsFirstStageAndScoreZeroIsUntouched) {
    m.start_stage = 4;
    restart_run(a, m, out);
    EXPECT_TRUE(run_untouched(m));
    // Started, paused, ended, or at Ready after a stage was won or a point scored.
    for (MatchState s : { Running, Paused, Won, Lost, Drawn }) {
        m.state = s;
        EXPECT_FALSE(run_untouched(m)) << "state " << s;
    }
    // One condition is broken at a time: back at Ready with only the stage differing, then with
    // the stage restored and only the score differing.
    m.state = Ready;
    m.stage = 5;
    EXPECT_FALSE(run_untouched(m)) << "the next stage";
    m.stage = 4;
    m.score = 1;
    EXPECT_FALSE(run_untouched(m)) << "a replay after a point";
}

TEST_F(MatchRules, StageResetDrawsOnceForTheOpeningSide) {
    Match fresh;
    fresh.stage = 1;
    reset_stage(a, fresh, nullptr);
    EXPECT_EQ(fresh.rng_state, 0xCDD6A710u);
    // The side follows the lowest bit of the new generator state: 0xCDD6A710 is even and gives 0,
    // 0x00042021 is odd and gives 1.
    EXPECT_EQ(fresh.opening_side, 0u);
    fresh.rng_state = 1;  // next draw 0x00042021, odd
    reset_stage(a, fresh, nullptr);
    EXPECT_EQ(fresh.opening_side, 1u);
}

TEST_F(MatchRules, QueuedTurnWaitsForTheFirstInnerLatticePoint) {
    // The goat is heading Right, so a turn along its own axis, onward or back, is dropped and the
    // queue stays empty.
    queue_turn(m, Left);
    queue_turn(m, Right);
    EXPECT_EQ(p().pending_turn, -1);
    queue_turn(m, Up);
    queue_turn(m, Down);
    // There is one slot, not a list: a later valid turn replaces the earlier one, while the
    // invalid values below leave it alone.
    EXPECT_EQ(p().pending_turn, Down);
    queue_turn(m, static_cast<Heading>(7));
    queue_turn(m, NoHeading);
    EXPECT_EQ(p().pending_turn, Down);
    queue_turn(m, Up);
    for (int i = 0; i < 10; i++) step();  // x = 0 is the wall line: no turn there
    EXPECT_EQ(p().x, 10);
    EXPECT_EQ(p().heading, Right);
    EXPECT_EQ(m.score, 10u);
    // The eleventh step takes the turn before it moves, so x stays 10 and y drops by one; the slot
    // is then empty again.
    step();
    EXPECT_EQ(p().x, 10);
    EXPECT_EQ(p().y, a.player_start_y - 1);
    EXPECT_EQ(p().heading, Up);
    EXPECT_EQ(p().pending_turn, -1);
    EXPECT_EQ(m.steps, 11u);
    EXPECT_NE(cell(10, a.player_start_y - 1), 0);
}

TEST_F(MatchRules, Outcomes) {
    struct Case {
        const char* name;
        Goat player, enemy;
        MatchState state;
        bool player_moves, enemy_moves;
        SoundKind sound;
    };
    const int32_t W = 600;
    const Case cases[] = {
        { "head-on", { 51, 51, Right, NoHeading }, { 53, 51, Left, NoHeading }, Drawn, false, false, NoSound },
        { "neighbours facing", { 51, 51, Right, NoHeading }, { 52, 51, Left, NoHeading }, Drawn, false, false, NoSound },
        { "both walls", { W - 1, 101, Right, NoHeading }, { W - 1, 201, Right, NoHeading }, Drawn, false, false, NoSound },
        { "player wall", { W - 1, 101, Right, NoHeading }, { 100, 201, Right, NoHeading }, Lost, false, true,
          LoseJingle },
        { "enemy wall", { 100, 101, Right, NoHeading }, { W - 1, 201, Right, NoHeading }, Won, true, false, WinJingle },
        { "both free", { 100, 101, Right, NoHeading }, { 100, 201, Right, NoHeading }, Running, true, true,
          RunningLoop },
    };
    for (const Case& c : cases) {
        reset_stage(a, m, out);
        // This asks for RunningLoop, and a step that ends the match overwrites that. The record is
        // not cleared before the step, so the "both free" case sees this request, not one from the
        // step.
        start_or_advance(a, m, out, 0.0);
        m.goats[player_goat] = c.player;
        m.goats[enemy_goat] = c.enemy;
        // Between steps each goat's own position is marked.
        a.occupancy[cell_index(a, c.player.x, c.player.y)] = PlayerTrail;
        a.occupancy[cell_index(a, c.enemy.x, c.enemy.y)] = EnemyTrail;
        m.enemy_has_turned = 1;  // keep the opening rule out of the way
        uint64_t score = m.score;
        step();
        EXPECT_EQ(m.state, c.state) << c.name;
        EXPECT_EQ(m.steps, 1u) << c.name;
        // Only the player's own move earns the point: in "player wall" the enemy moves and the
        // score stays as it was.
        EXPECT_EQ(m.score, score + (c.player_moves ? 1 : 0)) << c.name;
        EXPECT_EQ(p().x != c.player.x || p().y != c.player.y, c.player_moves) << c.name;
        EXPECT_EQ(e().x != c.enemy.x || e().y != c.enemy.y, c.enemy_moves) << c.name;
        EXPECT_EQ(cell(e().x, e().y), EnemyTrail) << c.name;
        EXPECT_EQ(cell(p().x, p().y), PlayerTrail) << c.name;
        EXPECT_TRUE(events.sound_changed) << c.name;
        EXPECT_EQ(events.sound, c.sound) << c.name;
    }
}

TEST_F(MatchRules, CrashIntoTheCellTheOtherGoatIsLeaving) {
    // The enemy's current cell is marked, so the player crashes there even though
    // the enemy moves on in the same step.
    p() = Goat{ 99, 200, Right, NoHeading };
    e() = Goat{ 100, 200, Down, NoHeading };
    // Placing a goat by assignment marks nothing in the grid, so the mark it would have left on
    // arriving is set by hand.
    a.occupancy[cell_index(a, 100, 200)] = EnemyTrail;
    m.enemy_has_turned = 1;
    step();
    EXPECT_EQ(m.state, Lost);
    EXPECT_EQ(e().y, 201);
}

TEST_F(MatchRules, StepsWithoutARecordPlayTheSameRules) {
    start_or_advance(a, m, out, 0.0);
    p() = Goat{ 100, 101, Right, NoHeading };
    e() = Goat{ a.width - 1, 201, Right, NoHeading };
    m.enemy_has_turned = 1;
    // Drops the flags left by SetUp's restart, or sound_changed would still be true after the
    // step.
    events = MatchEvents{};
    step_match(a, m, nullptr);
    EXPECT_EQ(m.state, Won);
    EXPECT_EQ(m.score, 1u);
    EXPECT_FALSE(events.sound_changed) << "nothing is recorded without a record";
}

TEST_F(MatchRules, StepsPaintTrailsIntoTheGivenImageAndNothingElse) {
    std::vector<uint32_t> pixels(arena_cells(a), 0);
    ArenaImage image = { pixels.data() };
    events.image = &image;
    start_or_advance(a, m, out, 0.0);
    // The flags are cleared one by one because assigning a fresh MatchEvents would also drop the
    // image pointer set above.
    events.stage_reset = false;
    events.sound_changed = false;
    m.enemy_has_turned = 1;
    for (int i = 0; i < 5; i++) step();
    EXPECT_EQ(pixels[cell_index(a, 5, a.player_start_y)], trail_colours[player_goat]);
    EXPECT_EQ(pixels[cell_index(a, 5, a.player_start_y + 1)], trail_colours[player_goat]) << "two pixels wide";
    EXPECT_EQ(pixels[cell_index(a, 5, a.enemy_start_y)], trail_colours[enemy_goat]);
    // Five steps by two goats, each painting two pixels a step, make 5 x 2 x 2 = 20 pixels that
    // are no longer zero.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), static_cast<long>(pixels.size()) - 20);
    EXPECT_FALSE(events.stage_reset);
    EXPECT_FALSE(events.sound_changed) << "running steps ask for no sound";
}

TEST_F(MatchRules, Transitions) {
    // Replay after a loss: score back to the stage's start, goats back home.
    events = MatchEvents{};
    m.stage = 7;
    m.stage_start_score = 500;
    m.score = 780;
    m.steps = 93;
    m.state = Lost;
    start_or_advance(a, m, out, 1234.5);
    EXPECT_EQ(m.stage, 7);
    EXPECT_EQ(m.score, 500u);
    EXPECT_EQ(m.steps, 0u);
    EXPECT_EQ(m.state, Running);
    EXPECT_EQ(p().x, 0);
    EXPECT_EQ(p().y, a.player_start_y);
    EXPECT_EQ(m.last_tick_ms, 1234.5);
    EXPECT_TRUE(events.stage_reset);
    EXPECT_TRUE(events.sound_changed);
    EXPECT_EQ(events.sound, RunningLoop);

    // Next stage after a win keeps the score.
    m.score = 840;
    m.state = Won;
    start_or_advance(a, m, out, 0.0);
    EXPECT_EQ(m.stage, 8);
    EXPECT_EQ(m.stage_start_score, 840u);
    EXPECT_EQ(m.score, 840u);
    EXPECT_EQ(m.steps_per_second, stage_speed(8));

    // A drawn attempt's points count.
    m.score = 900;
    m.state = Drawn;
    start_or_advance(a, m, out, 0.0);
    EXPECT_EQ(m.stage, 8);
    EXPECT_EQ(m.score, 900u);
    // The stage's starting score stays at 840 although the drawn points are kept; it moves up only
    // when a win opens the next stage.
    EXPECT_EQ(m.stage_start_score, 840u);

    // Already running: nothing, the loop is not restarted and time is not reset.
    events = MatchEvents{};
    // Marker values: a real start would set the fraction to 0 and the last tick to 99.0, so either
    // change would show.
    m.step_fraction = 0.5;
    start_or_advance(a, m, out, 99.0);
    EXPECT_FALSE(events.sound_changed);
    EXPECT_FALSE(events.stage_reset);
    EXPECT_EQ(m.step_fraction, 0.5);
    EXPECT_NE(m.last_tick_ms, 99.0);

    // Pause stops the sound; resuming does not reset the stage.
    for (int i = 0; i < 3; i++) step();
    pause_match(m, out);
    EXPECT_EQ(m.state, Paused);
    EXPECT_TRUE(events.sound_changed);
    EXPECT_EQ(events.sound, NoSound);
    start_or_advance(a, m, out, 50.0);
    // The pause already raised this flag and nothing cleared it since, so it is the sound below
    // that proves the resume made its own request.
    EXPECT_TRUE(events.sound_changed);
    EXPECT_EQ(events.sound, RunningLoop);
    EXPECT_FALSE(events.stage_reset) << "resuming lays nothing out afresh";
    EXPECT_EQ(m.state, Running);
    EXPECT_EQ(m.steps, 3u);
    // The half step set earlier is discarded, while the three steps taken and the position x = 3
    // survive the pause.
    EXPECT_EQ(m.step_fraction, 0.0);
    EXPECT_EQ(p().x, 3);
}

TEST_F(MatchRules, TrailsVanishAtEveryStageReset) {
    for (int i = 0; i < 30; i++) step();
    // Makes sure there is a trail to remove; on an empty grid the loop below would pass without
    // proving anything.
    ASSERT_NE(cell(30, a.player_start_y), 0);
    reset_stage(a, m, out);
    // ASSERT rather than EXPECT, so a failed wipe stops at the first marked cell instead of
    // reporting up to 252,000 of them.
    for (int64_t i = 0; i < static_cast<int64_t>(arena_cells(a)); i++) ASSERT_EQ(a.occupancy[i], 0);
}

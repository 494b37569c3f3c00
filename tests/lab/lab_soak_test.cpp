// The soak's invariants catch what they promise, and its driver reports the first
// broken one with a seed that replays the match. (`wimbo-lab soak` itself: lab_test.cpp.)
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "lab/lab_soak.h"
#include "rules/match_rules.h"

namespace {

// A soak in the middle of a match that has run long enough for both goats to
// have left trails.
class SoakInvariants : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(start_soak(&soak, 20240601, 0));
        bool finished = false;
        ASSERT_EQ(run_soak_steps(&soak, 40, &finished), NoFault);
        // Play on until the player has moved (its own trail exists) in a running match.
        for (int i = 0; i < 1000 && !(soak.match.state == Running && soak.model.survived > 0); i++)
            ASSERT_EQ(run_soak_steps(&soak, 1, &finished), NoFault);
        ASSERT_EQ(soak.match.state, Running);
        ASSERT_GT(soak.model.survived, 0u);
    }
    void TearDown() override { end_soak(&soak); }
    Arena& arena() { return soak.arenas[soak.arena_index]; }
    SoakFault check(uint64_t heap_now = 5) {
        uint64_t checks = 0;
        return check_soak_step(arena(), soak.match, soak.model, true, 5, heap_now, &checks);
    }
    Soak soak;
};

struct Tamper {
    const char* name;
    void (*apply)(Arena& a, Match& m);
    SoakFault expected;
};

// A free cell well away from both goats.
void stray_mark(Arena& a, Match&) {
    for (int32_t x = a.width - 1; x > 0; x--) {
        if (a.occupancy[cell_index(a, x, 1)] == Free) {
            a.occupancy[cell_index(a, x, 1)] = PlayerTrail;
            return;
        }
    }
}
void lost_mark(Arena& a, Match& m) {
    a.occupancy[cell_index(a, m.goats[player_goat].x, m.goats[player_goat].y)] = Free;
}
void wrong_goat(Arena& a, Match& m) {
    a.occupancy[cell_index(a, m.goats[player_goat].x, m.goats[player_goat].y)] = EnemyTrail;
}
void beyond_right_wall(Arena& a, Match& m) { m.goats[enemy_goat].x = a.width + 1; }
void above_top_wall(Arena&, Match& m) { m.goats[player_goat].y = -1; }
void on_wall_while_running(Arena& a, Match& m) {
    m.goats[player_goat].x = 0;
    m.goats[player_goat].y = a.player_start_y - 1;  // not its start
}
void score_one_high(Arena&, Match& m) { m.score += 1; }
void start_score_moved(Arena&, Match& m) {
    m.stage_start_score += 7;
    m.score += 7;
}
void generator_stuck(Arena&, Match& m) { m.rng_state = 0; }

const Tamper tampers[] = {
    { "extra trail cell", stray_mark, GridDiffers },
    { "trail cell cleared", lost_mark, GridDiffers },
    { "trail cell of the other goat", wrong_goat, GridDiffers },
    { "goat beyond the right wall", beyond_right_wall, GoatOutside },
    { "goat above the top wall", above_top_wall, GoatOutside },
    { "running goat back on the left wall", on_wall_while_running, GoatOutside },
    { "score one too high", score_one_high, ScoreDiffers },
    { "stage start score moved with the score", start_score_moved, ScoreDiffers },
    { "generator stuck at 0", generator_stuck, RngStuck },
};

}  // namespace

TEST_F(SoakInvariants, EachTamperingIsCaughtAsItsOwnFault) {
    ASSERT_EQ(check(), NoFault) << "the untouched match must pass";
    for (const Tamper& t : tampers) {
        // Each tampering on a copy of the live match and grid.
        const Match saved = soak.match;
        const size_t bytes = arena_cells(arena());
        const std::vector<Cell> grid(arena().occupancy, arena().occupancy + bytes);
        t.apply(arena(), soak.match);
        EXPECT_EQ(check(), t.expected) << t.name;
        soak.match = saved;
        std::copy(grid.begin(), grid.end(), arena().occupancy);
        ASSERT_EQ(check(), NoFault) << "restored after " << t.name;
    }
}

TEST_F(SoakInvariants, HeapIsCheckedOnlyWhenWatchedAndMustNotMove) {
    EXPECT_EQ(check(6), HeapAllocated);
    uint64_t watched = 0, unwatched = 0;
    EXPECT_EQ(check_soak_step(arena(), soak.match, soak.model, true, 5, 5, &watched), NoFault);
    EXPECT_EQ(check_soak_step(arena(), soak.match, soak.model, false, 5, 6, &unwatched), NoFault);
    EXPECT_EQ(watched, unwatched + 1) << "an unwatched heap is not counted as checked";
}

TEST_F(SoakInvariants, DriverStopsAtTheFirstBrokenStepAndNamesItsMatch) {
    stray_mark(arena(), soak.match);
    const uint64_t steps_before = soak.totals.steps;
    bool finished = true;
    EXPECT_EQ(run_soak_steps(&soak, 1000, &finished), GridDiffers);
    EXPECT_FALSE(finished);
    EXPECT_EQ(soak.totals.steps, steps_before + 1) << "the very next step is checked";
    const SoakFailure& f = soak.failure;
    EXPECT_EQ(f.fault, GridDiffers);
    EXPECT_EQ(f.match_seed, soak.match_seed);
    EXPECT_EQ(f.step, soak.match_steps);
    EXPECT_EQ(f.monitor_width, soak_monitors[soak.arena_index][0]);
    EXPECT_EQ(f.stage, soak.match.stage);
}

TEST_F(SoakInvariants, HeapWatchSeesAnAllocationBetweenSteps) {
    std::atomic<uint64_t> counter{ 100 };
    arm_heap_watch(&soak, &counter);
    bool finished = false;
    ASSERT_EQ(run_soak_steps(&soak, 50, &finished), NoFault);
    counter += 1;
    EXPECT_EQ(run_soak_steps(&soak, 50, &finished), HeapAllocated);
}

TEST_F(SoakInvariants, AStalePixelLeftByAPartialPaintIsCaught) {
    bool finished = false;
    // Up to the step whose paint is compared with a whole one, in a running match
    // whose next paint is partial.
    for (int i = 0; i < 2000; i++) {
        const SoakScreen& screen = soak.screen;
        if (soak.totals.paints % 16 == 15 && screen.steps_to_paint == 1 && screen.damage.layout_kept &&
            soak.match.state == Running)
            break;
        ASSERT_EQ(run_soak_steps(&soak, 1, &finished), NoFault);
    }
    ASSERT_EQ(soak.totals.paints % 16, 15u);
    const uint64_t compared = soak.totals.screen_checks;
    soak.screen.part.pixels[0] ^= 0x00FFFFFFu;  // the title's corner, which no step changes
    EXPECT_EQ(run_soak_steps(&soak, 1, &finished), ScreenDiffers);
    EXPECT_EQ(soak.totals.screen_checks, compared + 1);
    EXPECT_EQ(soak.failure.fault, ScreenDiffers);
}

// Plays matches until the limit; returns the totals.
static SoakTotals play_matches(uint64_t seed, uint64_t matches, Soak* soak) {
    EXPECT_TRUE(start_soak(soak, seed, matches));
    bool finished = false;
    for (int guard = 0; guard < 10000 && !finished; guard++) {
        SoakFault f = run_soak_steps(soak, 512, &finished);
        EXPECT_EQ(f, NoFault) << soak_fault_text(f) << " in match " << soak->failure.match_number;
        if (f != NoFault) break;
    }
    EXPECT_TRUE(finished);
    return soak->totals;
}

TEST(Soak, CleanRunCountsEveryStepAndStopsAtTheMatchLimit) {
    static Soak soak;
    SoakTotals t = play_matches(99, 6, &soak);
    EXPECT_EQ(t.matches, 6u);
    EXPECT_GE(t.steps, 6u * 500u) << "every match runs at least 500 steps";
    // Four invariants per step and per match start, the heap not being watched.
    EXPECT_EQ(t.checks, 4 * (t.steps + t.matches));
    EXPECT_GT(t.won + t.lost + t.drawn, 0u) << "attempts end and are continued";
    EXPECT_GT(t.screen_checks, t.steps / 100) << "partial paints are compared with whole ones";
    end_soak(&soak);
}

TEST(Soak, TheSeedOfAMatchReplaysItAlone) {
    // Match 3 of a run, then the same match from its own seed as the first one.
    static Soak run, replay;
    ASSERT_TRUE(start_soak(&run, 4242, 3));
    bool finished = false;
    while (!finished && run.totals.matches < 3) ASSERT_EQ(run_soak_steps(&run, 1, &finished), NoFault);
    const uint64_t third_seed = run.match_seed;
    while (!finished) ASSERT_EQ(run_soak_steps(&run, 256, &finished), NoFault);

    ASSERT_TRUE(start_soak(&replay, third_seed, 1));
    finished = false;
    while (!finished) ASSERT_EQ(run_soak_steps(&replay, 256, &finished), NoFault);
    EXPECT_EQ(replay.match_steps, run.match_steps);
    EXPECT_EQ(replay.arena_index, run.arena_index);
    EXPECT_EQ(replay.match.stage, run.match.stage);
    EXPECT_EQ(replay.match.score, run.match.score);
    EXPECT_EQ(replay.match.rng_state, run.match.rng_state);
    end_soak(&run);
    end_soak(&replay);
}


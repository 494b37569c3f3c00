// The enemy's four measures: difficulty profile, reach count, junction openness
// and position evaluation, on hand-built grids.
#include <gtest/gtest.h>
#include "enemy/difficulty.h"
#include "enemy/enemy_test_arena.h"
#include "enemy/evaluation.h"
#include "enemy/reach.h"

// The rows fit t = (stage - 1) / (stage + 5), with skill 0.36 + 0.64t, jitter 0.88 - 0.72t, keep
// 0.24 - 0.12t and crowding 0.82 - 0.23t. At stage 5, t is 0.4 and skill 0.616. The listed caps
// fit 620 + 1900 * skill with the fraction dropped: 1790.4 becomes 1790. Depth steps from 3 to 4
// at stage 4.
TEST(EnemyDifficulty, ProfileAtListedStages) {
    struct Case { int32_t stage; double skill, jitter, keep, crowding; int32_t depth, cap; };
    const Case cases[] = {
        { 1, 0.36, 0.88, 0.24, 0.82, 3, 1304 },
        { 2, 0.451429, 0.777143, 0.222857, 0.787143, 3, 1477 },
        { 3, 0.52, 0.7, 0.21, 0.7625, 3, 1608 },
        { 4, 0.573333, 0.64, 0.2, 0.743333, 4, 1709 },
        { 5, 0.616, 0.592, 0.192, 0.728, 4, 1790 },
        { 10, 0.744, 0.448, 0.168, 0.682, 4, 2033 },
        { 12101, 0.999683, 0.160357, 0.120059, 0.590114, 4, 2519 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const DifficultyProfile p = difficulty_profile(c.stage);
        // The table is rounded to six decimals, so half a unit of the last one is the tightest
        // fair tolerance.
        EXPECT_NEAR(p.skill, c.skill, 5e-7);
        EXPECT_NEAR(p.jitter_amplitude, c.jitter, 5e-7);
        EXPECT_NEAR(p.keep_bonus, c.keep, 5e-7);
        EXPECT_NEAR(p.crowding_penalty, c.crowding, 5e-7);
        EXPECT_EQ(p.search_depth, c.depth);
        EXPECT_EQ(p.reach_cap, c.cap);
    }
    // Stage 1 is exact: t is 0.
    const DifficultyProfile one = difficulty_profile(1);
    EXPECT_EQ(one.skill, 0.36);
    EXPECT_EQ(one.jitter_amplitude, 0.88);
}

// A 600 x 280 arena with a trail box around the nine lattice points (10..30, 10..30).
class EnemyReach : public ::testing::Test {
protected:
    TestArena t{ 800, 400 };
    // Must stay below t: members are initialised in declaration order, and this reference binds to
    // t's arena.
    Arena& a = t.a;
    void SetUp() override {
        // The coordinates and counts in these tests hold only for this size; a fatal failure here
        // keeps the test body from running.
        ASSERT_EQ(a.width, 600);
        ASSERT_EQ(a.height, 280);
    }
    // The walls lie at 5 and 35, halfway along the hops from 10 to 0 and from 30 to 40. They close
    // the pocket without occupying a lattice point, so all nine inside stay countable.
    void lay_pocket() { mark_runs(a, { { 5, 5, 35, 5 }, { 5, 35, 35, 35 }, { 5, 5, 5, 35 }, { 35, 5, 35, 35 } }); }
};

TEST_F(EnemyReach, PocketCounts) {
    struct Case {
        const char* what;
        std::vector<TrailRun> extra;
        Position start, forbidden;
        int32_t cap, expected;
    };
    // Outside the arena, so passing it forbids nothing.
    const Position nowhere = { -100, -100 };
    // The start counts as 1, and the cap is compared before a point is expanded, never while its
    // neighbours are added. With cap 6 the centre brings the count to 5, which is still below 6,
    // so one side point is expanded too and adds its two corners: 7. A mark between lattice
    // points, such as (15, 20), blocks one hop but removes no point, so (10, 20) is still reached
    // through a corner.
    const Case cases[] = {
        { "whole pocket", {}, { 20, 20 }, nowhere, 100, 9 },
        { "cap 0 counts the start alone", {}, { 20, 20 }, nowhere, 0, 1 },
        { "cap 1 counts the start alone", {}, { 20, 20 }, nowhere, 1, 1 },
        { "cap 2 takes all four neighbours", {}, { 20, 20 }, nowhere, 2, 5 },
        { "cap is tested only between points", {}, { 20, 20 }, nowhere, 6, 7 },
        { "forbidden point is never entered", {}, { 20, 20 }, { 30, 20 }, 100, 8 },
        { "forbidden point next to the start", {}, { 10, 10 }, { 20, 10 }, 100, 8 },
        { "occupied lattice point is not counted", { { 20, 10, 20, 10 } }, { 20, 20 }, nowhere, 100, 8 },
        { "crossed hop, reached another way", { { 15, 20, 15, 20 } }, { 20, 20 }, nowhere, 100, 9 },
        { "cut off by a crossed hop", { { 25, 6, 25, 34 } }, { 20, 20 }, nowhere, 100, 6 },
        { "occupied start is not tested", { { 20, 20, 20, 20 } }, { 20, 20 }, nowhere, 100, 9 },
        { "closed start stays alone", { { 15, 6, 15, 34 }, { 25, 6, 25, 34 }, { 16, 15, 24, 15 }, { 16, 25, 24, 25 } },
          { 20, 20 }, nowhere, 100, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Trails from the previous case would otherwise stay and lower this count, so the pocket
        // is laid again on an empty grid.
        clear_grid(a);
        lay_pocket();
        mark_runs(a, c.extra);
        EXPECT_EQ(reach_count(a, c.start, c.forbidden, c.cap), c.expected);
    }
}

TEST_F(EnemyReach, WholeArenaAndCap) {
    // Enemy's marked position forbidden, the player's mark on another inner point:
    // 59 x 27 inner points less those two.
    mark_cell(a, 300, 140, EnemyTrail);
    mark_cell(a, 100, 100, PlayerTrail);
    // Stage 5's cap of 1790 is above the 1591 available points, so the fill ends by running out of
    // points rather than at the cap.
    EXPECT_EQ(reach_count(a, { 310, 140 }, { 300, 140 }, difficulty_profile(5).reach_cap), 1591);
    // The last expansion starts from 1303 at most and can add no more than four neighbours, hence
    // the range 1304 to 1307.
    const int32_t capped = reach_count(a, { 310, 140 }, { 300, 140 }, difficulty_profile(1).reach_cap);
    EXPECT_GE(capped, 1304);
    EXPECT_LE(capped, 1307);
    // A stale visited buffer from the fill before must not leak into the next one.
    EXPECT_EQ(reach_count(a, { 310, 140 }, { 300, 140 }, 100000), 1591);
}

// The expected values add up the free runs straight on, to the right and to the left. A run under
// 10 counts 0, a run of 10 or more counts run / 60 + 0.5, and long runs count 1. The turns count
// only on an inner lattice point. From (20, 20) heading Right, the left turn has 19 free cells
// before the wall, which gives 0.816667 on top of 2.
TEST(EnemyOpenness, JunctionOpenness) {
    TestArena t{ 800, 400 };
    Arena& a = t.a;
    mark_cell(a, 415, 100);  // 14 free to the right of (400, 100)
    mark_cell(a, 510, 100);  // 9 free to the right of (500, 100)
    struct Case { const char* what; Position at; Heading h; double expected; };
    const Case cases[] = {
        { "open on three sides", { 100, 100 }, Right, 3.0 },
        { "not a lattice point: straight on only", { 105, 100 }, Right, 1.0 },
        { "wall line is not inner: straight on only", { 0, 100 }, Right, 1.0 },
        { "corner: only the right turn", { 10, 10 }, Up, 1.0 },
        { "run of 19 to the wall", { 20, 20 }, Right, 2.0 + 19 / 60.0 + 0.5 },
        { "run of 14 to a trail", { 400, 100 }, Right, 14 / 60.0 + 0.5 + 2.0 },
        { "run of 9 counts nothing", { 500, 100 }, Right, 2.0 },
        { "run of 9 to the wall counts nothing", { 10, 100 }, Left, 2.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(junction_openness(a, c.at, c.h), c.expected, 1e-12);
    }
    // Run lengths map to 0.666667, 0.833333 and 1.0 on a non-lattice position.
    EXPECT_NEAR(junction_openness(a, { 591, 55 }, Left), 1.0, 1e-12);
    // The run excludes the wall line: 600 - 589 - 1 = 10 cells, the shortest that counts. One cell
    // further on, 9 remain and the value drops to 0.
    EXPECT_NEAR(junction_openness(a, { 589, 55 }, Right), 0.666667, 5e-7);
    EXPECT_NEAR(junction_openness(a, { 590, 55 }, Right), 0.0, 1e-12);
    EXPECT_NEAR(junction_openness(a, { 15, 271 }, Up), 1.0, 1e-12);
    EXPECT_NEAR(junction_openness(a, { 15, 269 }, Down), 0.666667, 5e-7);
    EXPECT_NEAR(junction_openness(a, { 15, 259 }, Down), 0.833333, 5e-7);
}

// The base score is minus the horizontal plus vertical distance from the enemy to the end of the
// player's projection, divided by 125. At stage 5 the projection runs 110 cells unless something
// stops it: from (200, 200) it ends at (310, 200), which is 40 + 30 = 70 from (270, 170), so
// -0.56.
TEST(EnemyEvaluation, WorkedPositions) {
    TestArena t{ 800, 600 };
    Arena& a = t.a;
    ASSERT_EQ(a.height, 420);
    struct Case {
        const char* what;
        std::vector<TrailRun> trails;
        Goat player, enemy;
        double skill, expected;
    };
    const double stage5 = 0.616;
    // The cut-off bonus at this skill is 2.0776. It needs the enemy to head across the player's
    // line with a free way to the crossing, the projection to reach that crossing, and the enemy
    // to be at least 3 steps nearer to it. With the enemy at x = 233 the player needs 33 steps and
    // the enemy 30; at 232 the lead is 2 and the bonus is gone.
    const Case cases[] = {
        { "cut-off ahead of the player", {}, { 200, 200, Right, NoHeading }, { 270, 170, Down, NoHeading }, stage5, 1.5176 },
        { "parallel headings: no bonus", {}, { 200, 200, Right, NoHeading }, { 270, 170, Right, NoHeading }, stage5, -0.56 },
        { "lead of 3 (e 33) earns the bonus", {}, { 200, 200, Right, NoHeading }, { 233, 170, Down, NoHeading }, stage5,
          -107 / 125.0 + 2.0776 },
        { "lead of 2 (e 32) does not", {}, { 200, 200, Right, NoHeading }, { 232, 170, Down, NoHeading }, stage5, -0.864 },
        { "enemy moving away from the line", {}, { 200, 200, Right, NoHeading }, { 270, 170, Up, NoHeading }, stage5, -0.56 },
        { "enemy on the player's line (m 0)", {}, { 200, 200, Right, NoHeading }, { 270, 200, Down, NoHeading }, stage5,
          -0.32 + 2.0776 },
        { "enemy's way to the crossing blocked", { { 270, 185, 270, 185 } }, { 200, 200, Right, NoHeading },
          { 270, 170, Down, NoHeading }, stage5, -0.56 },
        { "player's projection stops short of the crossing", { { 250, 200, 250, 200 } }, { 200, 200, Right, NoHeading },
          { 270, 170, Down, NoHeading }, stage5, -0.408 },
        { "projection reaching exactly the crossing", { { 271, 200, 271, 200 } }, { 200, 200, Right, NoHeading },
          { 270, 170, Down, NoHeading }, stage5, -0.24 + 2.0776 },
        { "projection one short of the crossing", { { 270, 200, 270, 200 } }, { 200, 200, Right, NoHeading },
          { 270, 170, Down, NoHeading }, stage5, -0.248 },
        { "vertical player, horizontal enemy", {}, { 200, 200, Down, NoHeading }, { 170, 270, Right, NoHeading }, stage5,
          1.5176 },
        { "stage-1 projection limit of 87", {}, { 200, 200, Right, NoHeading }, { 200, 100, Right, NoHeading }, 0.36,
          -1.496 },
        { "projection stops at the wall", {}, { 550, 200, Right, NoHeading }, { 550, 100, Right, NoHeading }, stage5, -1.192 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_grid(a);
        mark_runs(a, c.trails);
        EXPECT_NEAR(evaluate_position(a, c.player, c.enemy, c.skill), c.expected, 1e-12);
    }
}

// The step clock: elapsed time into whole steps, the carried fraction, the cap.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "rules/match_rules.h"

class StepClock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(size_arena(&a, 1920, 1080));
        m.start_stage = 1;
        restart_run(a, m, nullptr);
        start_or_advance(a, m, nullptr, 0.0);
    }
    void TearDown() override { free_arena(&a); }
    // Runs one tick at now_ms and returns the steps it ran.
    uint32_t tick(double now_ms, bool* repaint = nullptr) {
        uint32_t before = m.steps;
        bool r = on_timer_clock(a, m, nullptr, m.state, now_ms);
        if (repaint) *repaint = r;
        return m.steps - before;
    }
    Arena a = {};
    Match m;
};

TEST_F(StepClock, TenMillisecondTicksAtStageOne) {
    std::vector<uint32_t> ran;
    for (int i = 1; i <= 17; i++) ran.push_back(tick(10.0 * i));
    const std::vector<uint32_t> expected = { 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2 };
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(m.steps, 19u);
    EXPECT_GE(m.step_fraction, 0.0);
    EXPECT_LT(m.step_fraction, 1.0);
}

TEST_F(StepClock, LateTicksCatchUpAtMost80Milliseconds) {
    const struct { double fraction; uint32_t steps; } cases[] = { { 0.0, 8 }, { 0.03, 8 }, { 0.05, 9 } };
    for (const auto& c : cases) {
        m.step_fraction = c.fraction;
        m.last_tick_ms = 1000.0;
        bool repaint = false;
        EXPECT_EQ(tick(1200.0, &repaint), c.steps) << c.fraction;
        EXPECT_TRUE(repaint);
        EXPECT_EQ(m.last_tick_ms, 1200.0);
        EXPECT_NEAR(m.step_fraction, 8.96 + c.fraction - c.steps, 1e-9);
    }
}

TEST_F(StepClock, NotRunningOnlyMovesTheClock) {
    pause_match(m, nullptr);
    bool repaint = true;
    EXPECT_EQ(tick(5000.0, &repaint), 0u);
    EXPECT_FALSE(repaint);
    EXPECT_EQ(m.last_tick_ms, 5000.0);
    // A state changed by the tick's input phase asks for a repaint without steps.
    EXPECT_TRUE(on_timer_clock(a, m, nullptr, Running, 5010.0));
    // Resuming after a long pause counts only the time since the resume.
    start_or_advance(a, m, nullptr, 100000.0);
    EXPECT_EQ(tick(100010.0), 1u);
}

TEST_F(StepClock, NoStepNoRepaint) {
    bool repaint = true;
    EXPECT_EQ(tick(5.0, &repaint), 0u);  // 0.56 steps due
    EXPECT_FALSE(repaint);
    EXPECT_NEAR(m.step_fraction, 0.56, 1e-12);
}

TEST_F(StepClock, AStepThatEndsTheMatchStopsTheTick) {
    m.goats[player_goat] = Goat{ a.width - 2, 101, Right, NoHeading };
    m.last_tick_ms = 0.0;
    EXPECT_EQ(tick(80.0), 2u);  // 8.96 due, the second step crashes
    EXPECT_EQ(m.state, Lost);
    EXPECT_NEAR(m.step_fraction, 6.96, 1e-9);
    start_or_advance(a, m, nullptr, 80.0);
    EXPECT_EQ(m.step_fraction, 0.0);
}

TEST_F(StepClock, InfiniteSpeedRunsTheAttemptToItsEnd) {
    m.stage = 12102;
    reset_stage(a, m, nullptr);
    start_or_advance(a, m, nullptr, 0.0);
    ASSERT_TRUE(std::isinf(m.steps_per_second));
    EXPECT_EQ(tick(0.0), 0u);  // no time passed: nothing due, and nothing stuck
    EXPECT_EQ(m.state, Running);
    EXPECT_GT(tick(1.0), 0u);
    EXPECT_NE(m.state, Running);
}

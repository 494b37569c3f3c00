// The match record's generator, seeding, clock scale and stage speed.
#include <gtest/gtest.h>
#include <cmath>
#include "core/match.h"

TEST(MatchRecord, StartValues) {
    Match m;
    EXPECT_EQ(m.state, Ready);
    EXPECT_EQ(m.start_stage, 1);
    EXPECT_EQ(m.rng_state, 0x8145729Bu);
    EXPECT_EQ(m.stick_heading, -1);
    EXPECT_EQ(m.goats[0].x, 0);
    EXPECT_EQ(m.goats[1].pending_turn, 0);
    EXPECT_EQ(m.ms_per_count, 0.0);
}

// Reference generator, written from the definition: shifts 13 left, 17 right, 5 left.
static uint32_t reference_xorshift(uint32_t s) {
    // The shift runs in 64 bits and is cut back to 32, so bits pushed past the top are lost.
    s = s ^ static_cast<uint32_t>(static_cast<uint64_t>(s) << 13);
    s = s ^ (s >> 17);
    s = s ^ static_cast<uint32_t>(static_cast<uint64_t>(s) << 5);
    return s;
}

TEST(MatchRecord, Xorshift32Sequence) {
    Match m;
    EXPECT_EQ(xorshift32_next(m), 0xCDD6A710u);
    EXPECT_EQ(m.rng_state, 0xCDD6A710u);
    uint32_t s = 0xCDD6A710u;
    for (int i = 0; i < 1000; i++) {
        s = reference_xorshift(s);
        ASSERT_EQ(xorshift32_next(m), s);
        // Zero maps to itself under these shifts and xors, so a state of 0 would stick there.
        ASSERT_NE(s, 0u);
    }
    // From 1, the shift by 13 gives 0x2001, the shift by 17 changes nothing, and 0x2001 ^ (0x2001
    // << 5) is 0x42021.
    m.rng_state = 1;
    EXPECT_EQ(xorshift32_next(m), 0x00042021u);
}

TEST(MatchRecord, SeedRng) {
    // Seeding xors c into the current state, as in 5 ^ 3 = 6. Equal values cancel to 0, and the
    // result is then 1 instead.
    const struct { uint32_t start, c, after; } cases[] = {
        { 0x8145729Bu, 0x8145729Bu, 1u },
        { 0x8145729Bu, 0u, 0x8145729Bu },
        { 0x8145729Bu, 0xFFFFFFFFu, 0x7EBA8D64u },
        { 5u, 3u, 6u },
    };
    for (const auto& c : cases) {
        Match m;
        m.rng_state = c.start;
        seed_rng(m, c.c);
        EXPECT_EQ(m.rng_state, c.after);
    }
}

TEST(MatchRecord, ClockAndSpeed) {
    Match m;
    EXPECT_EQ(time_now_ms(m, 123456789), 0.0);  // no clock set up: every reading is 0
    init_step_clock(m, 1000000000u);
    EXPECT_EQ(m.ms_per_count, 1000.0 / 1e9);
    EXPECT_DOUBLE_EQ(time_now_ms(m, 2500000000), 2500.0);

    EXPECT_EQ(stage_speed(1), 112.0);
    EXPECT_EQ(stage_speed(2), std::pow(1.06, 1.0) * 112.0);
    EXPECT_NEAR(stage_speed(2), 118.72, 1e-12);
    EXPECT_NEAR(stage_speed(10), 189.22, 0.005);
    // 1.06^12101 alone still fits a double; the factor 112 takes it past the largest one, so stage
    // 12102 is the first to overflow.
    EXPECT_TRUE(std::isfinite(stage_speed(12101)));
    EXPECT_TRUE(std::isinf(stage_speed(12102)));
}

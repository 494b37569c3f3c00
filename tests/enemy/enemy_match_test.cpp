// The enemy inside real match steps: at stage 1 it outlives a player who never
// turns, whatever the generator and the opening side.
#include <gtest/gtest.h>
#include "enemy/enemy_test_arena.h"
#include "rules/match_rules.h"

TEST(EnemyInMatch, StageOneEnemyOutlivesAPlayerWhoNeverTurns) {
    const int32_t monitors[2][2] = { { 1920, 1080 }, { 800, 600 } };
    for (const auto& monitor : monitors) {
        TestArena t{ monitor[0], monitor[1] };
        Arena& a = t.a;
        // The player runs straight into the right wall after W steps.
        const int32_t steps = a.width - 10 < 1344 ? a.width - 10 : 1344;
        for (uint32_t rng = 1; rng <= 5; rng++) {
            for (uint32_t side : { 0u, 1u }) {
                SCOPED_TRACE(testing::Message() << "arena " << a.width << "x" << a.height << ", rng " << rng
                                                << ", opening side " << side);
                Match m{};
                m.stage = 1;
                reset_stage(a, m, nullptr);
                m.rng_state = rng;
                m.opening_side = side;
                m.state = Running;
                for (int32_t i = 0; i < steps && m.state == Running; i++) step_match(a, m, nullptr);
                EXPECT_EQ(m.state, static_cast<uint32_t>(Running)) << "after " << m.steps << " steps";
                EXPECT_EQ(m.goats[player_goat].x, steps);
            }
        }
    }
}

// The look-ahead and the enemy's heading choice: probe outcomes, worked
// positions for every draw, the random draws taken, and the grid given back.
#include <gtest/gtest.h>
#include <random>
#include "enemy/enemy.h"
#include "enemy/enemy_test_arena.h"
#include "enemy/look_ahead.h"

namespace {

// Rng states spread over the generator's cycle, plus states whose draws hit the
// jitter's extremes for the chosen candidates (found by scanning).
std::vector<uint32_t> many_rng_states() {
    std::vector<uint32_t> states;
    Match m{};
    for (int32_t i = 0; i < 600; i++) states.push_back(xorshift32_next(m));
    for (uint32_t s = 1; s <= 5; s++) states.push_back(s);
    return states;
}

// First state from which draw number i gives residue ri and draw j gives rj (mod 1000).
uint32_t state_with_residues(int32_t i, uint32_t ri, int32_t j, uint32_t rj) {
    Match m{};
    for (;;) {
        const uint32_t s = xorshift32_next(m);
        Match probe{};
        probe.rng_state = s;
        uint32_t draws[3];
        for (uint32_t& d : draws) d = xorshift32_next(probe) % 1000u;
        if (draws[i] == ri && draws[j] == rj) return s;
    }
}

Match match_at(int32_t stage, Goat player, Goat enemy, uint32_t rng) {
    Match m{};
    m.stage = stage;
    m.state = Running;
    m.goats[player_goat] = player;
    m.goats[enemy_goat] = enemy;
    m.rng_state = rng;
    return m;
}

}  // namespace

TEST(EnemyLookAhead, ProbeOutcomesLeaveTheGridAsFound) {
    TestArena t{ 800, 600 };
    Arena& a = t.a;
    mark_runs(a, { { 150, 80, 150, 120 } });  // a wall of trail across row 100 at x = 150
    struct Case { const char* what; Goat player, enemy; int32_t depth; double expected; };
    const Case cases[] = {
        { "head-on in the first move", { 100, 300, Right, NoHeading }, { 102, 300, Left, NoHeading }, 3, -2.0 },
        { "head-on in the fourth move", { 100, 300, Right, NoHeading }, { 108, 300, Left, NoHeading }, 3, -2.0 },
        { "enemy runs into a trail in move 5", { 300, 300, Right, NoHeading }, { 145, 100, Right, NoHeading }, 3, -51.0 },
        { "player runs into a trail in move 3", { 147, 110, Right, NoHeading }, { 300, 300, Right, NoHeading }, 2, 50.0 },
        { "both crash in the same move", { 148, 90, Right, NoHeading }, { 148, 110, Right, NoHeading }, 4, -2.0 },
        { "enemy crosses the player's fresh trail", { 200, 400, Up, NoHeading }, { 195, 397, Right, NoHeading }, 1, -49.0 },
        { "player crosses the enemy's fresh trail", { 195, 397, Right, NoHeading }, { 200, 400, Up, NoHeading }, 1, 49.0 },
        { "enemy runs into the wall", { 300, 300, Right, NoHeading }, { 595, 200, Right, NoHeading }, 4, -52.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> before = grid_copy(a);
        EXPECT_NEAR(look_ahead(a, c.player, c.enemy, c.depth, 0.616), c.expected, 1e-12);
        EXPECT_TRUE(grid_copy(a) == before);
    }
}

// Depth 1 from player (200, 200) Right and enemy (270, 170) Down: the leaf at
// (210, 200) / (270, 180), where the player's projection runs 60 to the crossing.
TEST(EnemyLookAhead, LeafValues) {
    TestArena t{ 800, 600 };
    Arena& a = t.a;
    struct Case { const char* what; std::vector<TrailRun> trails; double expected; };
    const Case cases[] = {
        { "open ground: equal openness, evaluation with the bonus", {}, 1.5176 },
        { "projection stops exactly at the crossing", { { 271, 200, 271, 200 } }, -0.16 + 2.0776 },
        // The enemy's way down is cut at 19 as well: openness 2.816667 against 3.
        { "projection stops one short", { { 270, 200, 270, 200 } }, 1.15 * (19 / 60.0 + 0.5 - 1.0) - 0.168 },
        { "enemy's way to the crossing blocked", { { 270, 195, 270, 195 } }, 1.15 * (14 / 60.0 + 0.5 - 1.0) - 0.56 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_grid(a);
        mark_runs(a, c.trails);
        const std::vector<uint8_t> before = grid_copy(a);
        EXPECT_NEAR(look_ahead(a, { 200, 200, Right, NoHeading }, { 270, 170, Down, NoHeading }, 1, 0.616), c.expected, 1e-12);
        EXPECT_TRUE(grid_copy(a) == before);
    }
}

TEST(EnemyLookAhead, DeepSearchOnBusyGridGivesGridBack) {
    TestArena t{ 1920, 1080 };
    Arena& a = t.a;
    std::mt19937 gen(7);
    // Random trails of both goats, with many short crossings near the search.
    for (int32_t i = 0; i < 400; i++) {
        const int32_t x = 10 * static_cast<int32_t>(gen() % 60) + 400, y = 10 * static_cast<int32_t>(gen() % 40) + 200;
        const int32_t len = static_cast<int32_t>(gen() % 40);
        if (gen() & 1) mark_runs(a, { { x, y, x + len, y } }, static_cast<Cell>(1 + (i & 1)));
        else mark_runs(a, { { x, y, x, y + len } }, static_cast<Cell>(1 + (i & 1)));
    }
    mark_cell(a, 700, 400, PlayerTrail);
    mark_cell(a, 740, 380, EnemyTrail);
    const std::vector<uint8_t> before = grid_copy(a);
    for (Heading h : { Right, Down, Left, Up }) {
        look_ahead(a, { 700, 400, Right, NoHeading }, { 740, 380, h, NoHeading }, 4, 0.9);
        ASSERT_TRUE(grid_copy(a) == before) << "enemy heading " << h;
    }
    Match m = match_at(30, { 700, 400, Up, NoHeading }, { 740, 380, Left, NoHeading }, 12345u);
    choose_enemy_heading(a, m, 1);
    EXPECT_TRUE(grid_copy(a) == before);
}

// Decisions whose outcome is fixed whatever the draws: the result, and how many
// numbers the decision drew (one per candidate that passed the room filter).
TEST(EnemyHeadingChoice, FixedOutcomesForEveryDraw) {
    TestArena t{ 800, 600 };
    Arena& a = t.a;
    struct Case {
        const char* what;
        int32_t stage;
        Goat player, enemy;
        std::vector<TrailRun> trails;
        int32_t expected;
        int32_t alternative;  // a second accepted result, or NoHeading
        int32_t draws;
    };
    const Case cases[] = {
        { "corner: only Up has a free hop", 3, { 400, 300, Right, NoHeading }, { 200, 200, Right, NoHeading },
          { { 200, 200, 210, 200 }, { 200, 201, 200, 210 } }, Up, NoHeading, 1 },
        { "dead-end pocket ahead", 3, { 400, 300, Right, NoHeading }, { 200, 200, Right, NoHeading },
          { { 200, 200, 200, 200 }, { 201, 190, 230, 190 }, { 201, 210, 230, 210 }, { 230, 190, 230, 210 },
            { 201, 190, 201, 199 }, { 201, 201, 201, 210 } },
          Down, Up, 2 },
        // Rooms of 3 (Up), 4 (Down) and 1 (straight on): exactly three quarters of the best still earns a draw.
        { "three quarters of the best room is enough", 3, { 400, 300, Right, NoHeading }, { 200, 200, Right, NoHeading },
          { { 200, 200, 200, 200 }, { 195, 165, 205, 165 }, { 195, 166, 195, 199 }, { 205, 166, 205, 199 },
            { 195, 245, 205, 245 }, { 195, 201, 195, 244 }, { 205, 201, 205, 244 }, { 215, 195, 215, 205 },
            { 206, 195, 214, 195 }, { 206, 205, 214, 205 } },
          Down, Up, 2 },
        { "stage 5, enemy ahead and above the player", 5, { 200, 200, Right, NoHeading }, { 270, 170, Right, NoHeading },
          { { 200, 200, 200, 200 }, { 270, 170, 270, 170 } }, Down, NoHeading, 3 },
        { "stage 5, enemy below and right of the player", 5, { 200, 200, Down, NoHeading }, { 260, 290, Down, NoHeading },
          { { 200, 200, 200, 200 }, { 260, 290, 260, 290 } }, Left, NoHeading, 3 },
    };
    std::vector<uint32_t> states = many_rng_states();
    // The jitter at its extremes: straight on high and the right turn low, and the right turn low and the left
    // turn high.
    states.push_back(state_with_residues(0, 999, 1, 0));
    states.push_back(state_with_residues(1, 0, 2, 999));
    states.push_back(state_with_residues(0, 0, 1, 999));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_grid(a);
        mark_runs(a, c.trails);
        const std::vector<uint8_t> before = grid_copy(a);
        for (uint32_t s : states) {
            Match m = match_at(c.stage, c.player, c.enemy, s);
            const int32_t h = choose_enemy_heading(a, m, 0);
            if (h != c.alternative) {
                EXPECT_EQ(h, c.expected) << "rng " << s;
            }
            EXPECT_EQ(m.rng_state, state_after_draws(s, c.draws)) << "rng " << s;
        }
        EXPECT_TRUE(grid_copy(a) == before);
    }
}

TEST(EnemyHeadingChoice, NoDecisionAndFallbacks) {
    TestArena t{ 800, 600 };
    Arena& a = t.a;
    struct Case {
        const char* what;
        Goat enemy;
        std::vector<TrailRun> trails;
        int32_t expected;
    };
    const Case cases[] = {
        { "between lattice points the heading stays", { 205, 200, Up, NoHeading }, { { 205, 199, 205, 199 } }, Up },
        { "on the wall line the heading stays", { 0, 200, Right, NoHeading }, { { 1, 200, 1, 200 } }, Right },
        { "no free hop: the longest run (right turn)", { 200, 200, Right, NoHeading },
          { { 202, 200, 202, 200 }, { 200, 207, 200, 207 }, { 200, 195, 200, 195 } }, Down },
        { "no free hop: the longest run (left turn)", { 200, 200, Right, NoHeading },
          { { 202, 200, 202, 200 }, { 200, 203, 200, 203 }, { 200, 195, 200, 195 } }, Up },
        { "no free hop, equal runs: straight on", { 200, 200, Right, NoHeading },
          { { 201, 200, 201, 200 }, { 200, 201, 200, 201 }, { 200, 199, 200, 199 } }, Right },
        { "equal longest runs: the earlier candidate stays", { 200, 200, Down, NoHeading },
          { { 200, 201, 200, 201 }, { 195, 200, 195, 200 }, { 205, 200, 205, 200 } }, Left },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_grid(a);
        mark_runs(a, c.trails);
        Match m = match_at(7, { 400, 300, Right, NoHeading }, c.enemy, 99u);
        EXPECT_EQ(choose_enemy_heading(a, m, 0), c.expected);
        EXPECT_EQ(m.rng_state, 99u);
    }
}

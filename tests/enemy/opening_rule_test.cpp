// The opening-turn rule at stage 1: enemy at (200, 200) heading Right, player at
// (200, 250), both positions occupied.
#include <gtest/gtest.h>
#include "enemy/enemy.h"
#include "enemy/enemy_test_arena.h"

namespace {

// A closed column of lattice points straight above (below) the enemy, from 10
// pixels away to `points` x 10 pixels away.
std::vector<TrailRun> column_above(int32_t points) {
    // The lid sits five cells beyond the last lattice point: for 4 points it is at 155, past 160.
    // The side walls stop at 199, leaving the enemy's own row free so that going straight on is
    // not blocked by accident.
    const int32_t top = 200 - 10 * points - 5;
    return { { 195, top, 205, top }, { 195, top + 1, 195, 199 }, { 205, top + 1, 205, 199 } };
}
std::vector<TrailRun> column_below(int32_t points) {
    // For 3 points the floor is at 235, past the lattice point at 230.
    const int32_t bottom = 200 + 10 * points + 5;
    return { { 195, bottom, 205, bottom }, { 195, 201, 195, bottom - 1 }, { 205, 201, 205, bottom - 1 } };
}
// The first list is taken by value, so joining leaves the caller's list unchanged and the case
// table can reuse the same pieces.
std::vector<TrailRun> join(std::vector<TrailRun> a, const std::vector<TrailRun>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(EnemyOpeningRule, Cases) {
    TestArena t{ 800, 600 };
    Arena& a = t.a;
    const std::vector<TrailRun> straight_blocked = { { 210, 200, 210, 200 } };
    // Unlike straight_blocked, this leaves the hop to (210, 200) free but closes the space behind
    // it, so straight on fails for lack of room and not because of a blocked hop.
    const std::vector<TrailRun> straight_closed = { { 215, 195, 215, 205 }, { 201, 195, 214, 195 },
                                                    { 201, 205, 214, 205 } };
    struct Case {
        const char* what;
        uint32_t opening_side;
        bool enemy_has_turned;
        Heading proposed;
        std::vector<TrailRun> trails;
        Heading expected;
    };
    // The player is on the enemy's right, so side 1 asks for Down and side 0 for Up. That turn
    // needs a free hop and three quarters of the proposal's room; otherwise straight on is tried,
    // and after that the proposal stands. With 4 points above and 3 below, Down just passes for a
    // proposed Up, since 0.75 * 4 = 3. With 3 and 2 it fails, since 2 is less than 2.25.
    const Case cases[] = {
        { "towards the player: Down has room", 1, 0, Up, {}, Down },
        { "away from the player: Up has room", 0, 0, Down, {}, Up },
        { "opening hop blocked: straight on", 0, 0, Down, { { 200, 199, 200, 199 } }, Right },
        { "already turned: proposal stands", 0, 1, Down, {}, Down },
        { "proposal straight on stands", 0, 0, Right, {}, Right },
        { "proposal straight on stands, other side", 1, 0, Right, {}, Right },
        { "proposal is the opening turn", 1, 0, Down, {}, Down },
        { "proposal's hop blocked: any free opening hop wins", 0, 0, Down,
          join(column_above(1), { { 200, 205, 200, 205 } }), Up },
        { "opening turn too small: straight on", 0, 0, Down, column_above(1), Right },
        { "opening too small, straight hop blocked: proposal", 0, 0, Down, join(column_above(1), straight_blocked),
          Down },
        { "opening and straight too small: proposal", 0, 0, Down, join(column_above(1), straight_closed), Down },
        { "exactly three quarters of the room passes", 1, 0, Up, join(column_above(4), column_below(3)), Down },
        { "just under three quarters fails", 1, 0, Up,
          join(join(column_above(3), column_below(2)), straight_blocked), Up },
        { "just under three quarters, straight on has room", 1, 0, Up, join(column_above(3), column_below(2)),
          Right },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_grid(a);
        mark_cell(a, 200, 200, EnemyTrail);
        mark_cell(a, 200, 250, PlayerTrail);
        mark_runs(a, c.trails);
        Match m{};
        m.stage = 1;
        m.goats[player_goat] = { 200, 250, Right, NoHeading };
        m.goats[enemy_goat] = { 200, 200, Right, NoHeading };
        m.opening_side = c.opening_side;
        m.enemy_has_turned = c.enemy_has_turned;
        // Taken after all marks are laid, so the comparison below catches any cell the room counts
        // leave changed.
        const std::vector<uint8_t> before = grid_copy(a);
        EXPECT_EQ(apply_opening_rule(a, m, c.proposed), c.expected);
        EXPECT_TRUE(grid_copy(a) == before);
    }
}

// A player level with the enemy's line, ahead or behind, counts as on the right (dot product 0).
TEST(EnemyOpeningRule, PlayerLevelWithTheLineCountsAsRight) {
    TestArena t{ 800, 600 };
    Arena& a = t.a;
    mark_cell(a, 200, 200, EnemyTrail);
    struct Case { int32_t player_x; uint32_t side; Heading proposed, expected; };
    // For a heading of Right, the right-hand direction is (0, 1). The offsets (100, 0) and (-100,
    // 0) both give 0 against it, so side 1 means Down in either case. The grid is open, so room
    // does not decide the result.
    const Case cases[] = { { 300, 1, Up, Down }, { 300, 0, Down, Up }, { 100, 1, Up, Down }, { 100, 0, Down, Up } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player x " << c.player_x << ", side " << c.side);
        Match m{};
        m.stage = 1;
        m.goats[player_goat] = { c.player_x, 200, Right, NoHeading };
        m.goats[enemy_goat] = { 200, 200, Right, NoHeading };
        m.opening_side = c.side;
        EXPECT_EQ(apply_opening_rule(a, m, c.proposed), c.expected);
    }
}

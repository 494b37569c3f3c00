// Arena sizing, the blocked test, free runs and trail marking.
#include <gtest/gtest.h>
#include <vector>
#include "core/arena.h"

// The rows agree with seven tenths of each monitor side, rounded down to a multiple of ten, with
// floors of 600 and 280. Heights 414 and 415 straddle a step: 289.8 becomes 280, 290.5 becomes
// 290.
TEST(Arena, SizeFromMonitor) {
    const struct { int32_t mw, mh, w, h, enemy_y, player_y; } cases[] = {
        { 1920, 1080, 1340, 750, 350, 400 },
        { 1366, 768, 950, 530, 240, 290 },
        { 800, 600, 600, 420, 180, 230 },
        { 640, 480, 600, 330, 140, 190 },
        { 640, 414, 600, 280, 110, 160 },
        { 640, 415, 600, 290, 120, 170 },
        { 1, 1, 600, 280, 110, 160 },
        { 3840, 2160, 2680, 1510, 730, 780 },
    };
    for (const auto& c : cases) {
        Arena a = {};
        ASSERT_TRUE(size_arena(&a, c.mw, c.mh));
        EXPECT_EQ(a.width, c.w) << c.mw << "x" << c.mh;
        EXPECT_EQ(a.height, c.h) << c.mw << "x" << c.mh;
        // Both wall lines, 0 and the width, have cells of their own, hence one column more than
        // the width.
        EXPECT_EQ(a.stride, c.w + 1);
        EXPECT_EQ(a.client_width, c.w + 49);
        EXPECT_EQ(a.client_height, c.h + 244);
        EXPECT_EQ(a.lattice_columns, c.w / 10 + 1);
        EXPECT_EQ(a.lattice_rows, c.h / 10 + 1);
        EXPECT_EQ(a.enemy_start_y, c.enemy_y);
        EXPECT_EQ(a.player_start_y, c.player_y);
        free_arena(&a);
        EXPECT_EQ(a.occupancy, nullptr);
    }
    Arena a = {};
    ASSERT_TRUE(size_arena(&a, 1920, 1080));
    EXPECT_EQ(a.lattice_columns, 135);
    EXPECT_EQ(a.lattice_rows, 76);
    EXPECT_EQ(a.client_width, 1389);
    EXPECT_EQ(a.client_height, 994);
    // The assert form stops at the first nonzero cell instead of reporting up to a million of
    // them.
    for (int64_t i = 0; i < int64_t{ 751 } * 1341; i++) ASSERT_EQ(a.occupancy[i], 0);
    free_arena(&a);
    free_arena(&a);  // a second release is harmless
}

// A 600 x 280 arena, the smallest there is.
class SmallArena : public ::testing::Test {
protected:
    // A failed assert here keeps the test body from running on an arena without a grid.
    void SetUp() override { ASSERT_TRUE(size_arena(&a, 640, 400)); }
    void TearDown() override { free_arena(&a); }
    // Writes without a bounds check: x must lie in 0..width and y in 0..height.
    void mark(int32_t x, int32_t y, Cell v = PlayerTrail) { a.occupancy[cell_index(a, x, y)] = v; }
    Arena a = {};
};

TEST_F(SmallArena, BlockedOnWallsAndTrails) {
    ASSERT_EQ(a.width, 600);
    ASSERT_EQ(a.height, 280);
    // Open positions run from 1 to 599 across and 1 to 279 down. The lowest int32_t is spelled as
    // a subtraction because 2147483648 does not fit the type.
    const struct { int32_t x, y; bool blocked; } cases[] = {
        { 0, 100, true }, { 600, 100, true }, { 100, 0, true }, { 100, 280, true },
        { -5, 100, true }, { 601, 100, true }, { 100, -1, true }, { 100, 281, true },
        { -2147483647 - 1, 5, true }, { 2147483647, 2147483647, true },
        { 1, 1, false }, { 599, 279, false }, { 300, 140, false },
    };
    for (const auto& c : cases) EXPECT_EQ(is_blocked(a, c.x, c.y), c.blocked) << c.x << "," << c.y;
    mark(300, 140);
    EXPECT_TRUE(is_blocked(a, 300, 140));
    mark(0, 100, Free);  // walls are walls whatever the grid holds
    EXPECT_TRUE(is_blocked(a, 0, 100));
}

// A run counts the free positions after the start, up to the first blocked one or the cap. From x
// = 0 going Right these are 1 to 599, so 599; from x = 5 going Left they are 4, 3, 2, 1, so 4. A
// zero or negative cap gives 0.
TEST_F(SmallArena, FreeRun) {
    const struct { int32_t x, y; Heading h; int32_t cap, run; } empty[] = {
        { 0, 100, Right, 1000, 599 }, { 5, 100, Left, 10, 4 }, { 100, 100, Down, 500, 179 },
        { 100, 100, Up, 500, 99 }, { 100, 0, Right, 1000, 0 }, { 0, 100, Up, 1000, 0 },
        { 100, 100, Right, 0, 0 }, { 100, 100, Right, -7, 0 }, { 100, 100, Right, -2147483647 - 1, 0 },
        { 599, 100, Right, 10, 0 }, { 1, 100, Left, 10, 0 }, { 700, 100, Right, 10, 0 },
        // From beyond a wall the first position is a wall: never a read past the grid.
        { 700, 100, Left, 10, 0 }, { 601, 100, Left, 10, 0 }, { 600, 100, Left, 10, 10 },
        { -1, 100, Right, 10, 0 }, { 2147483647, 279, Left, 2147483647, 0 },
        { 100, 281, Up, 10, 0 }, { 100, -3, Down, 10, 0 }, { 100, 280, Up, 10, 10 },
        { 100, 280, Left, 10, 0 }, { 600, 50, Down, 10, 0 },
    };
    for (const auto& c : empty)
        EXPECT_EQ(free_run(a, c.x, c.y, c.h, c.cap), c.run) << c.x << "," << c.y << " h" << c.h;

    // With 105 taken, 101 to 104 are free from one side and 109 to 106 from the other: four either
    // way.
    mark(105, 100);
    EXPECT_EQ(free_run(a, 100, 100, Right, 10), 4);
    EXPECT_EQ(free_run(a, 110, 100, Left, 10), 4);
    EXPECT_EQ(free_run(a, 105, 100, Right, 10), 10);  // its own cell is never looked at
    mark(100, 104);
    EXPECT_EQ(free_run(a, 100, 100, Down, 10), 3);
    EXPECT_EQ(free_run(a, 100, 101, Down, 10), 2);
}

TEST_F(SmallArena, MarkTrailPaintsTwoPixels) {
    // The picture shares the grid's indexing, so it needs as many entries. The fill is a colour
    // neither goat paints, which makes untouched pixels recognisable.
    std::vector<uint32_t> pixels(arena_cells(a), 0xABCDEFu);
    ArenaImage image = { pixels.data() };
    auto px = [&](int32_t x, int32_t y) { return pixels[cell_index(a, x, y)]; };
    const uint32_t gray = 0x00464B55u, blue = 0x001751C2u, untouched = 0xABCDEFu;

    // A horizontal move paints its second pixel one row below, a vertical move one column to the
    // right. The grid records the centre line alone.
    mark_trail(a, &image, 0, Right, 10, 200);
    EXPECT_EQ(a.occupancy[cell_index(a, 10, 200)], 1);
    EXPECT_EQ(px(10, 200), gray);
    EXPECT_EQ(px(10, 201), gray);
    EXPECT_EQ(a.occupancy[cell_index(a, 10, 201)], 0);

    mark_trail(a, &image, 1, Up, 20, 200);
    EXPECT_EQ(a.occupancy[cell_index(a, 20, 200)], 2);
    EXPECT_EQ(px(20, 200), blue);
    EXPECT_EQ(px(21, 200), blue);

    // Has to be laid before the call, which looks for a trail in the neighbouring cell.
    mark(31, 200);  // the extra pixel never covers a trail's centre line
    mark_trail(a, &image, 0, Up, 30, 200);
    EXPECT_EQ(px(30, 200), gray);
    EXPECT_EQ(px(31, 200), untouched);

    mark_trail(a, &image, 1, Down, a.width - 1, 50);  // nor the border
    EXPECT_EQ(px(a.width - 1, 50), blue);
    EXPECT_EQ(px(a.width, 50), untouched);
    mark_trail(a, &image, 0, Left, 50, a.height - 1);
    EXPECT_EQ(px(50, a.height), untouched);

    mark_trail(a, nullptr, 0, Right, 60, 60);  // no picture: the grid alone
    EXPECT_EQ(a.occupancy[cell_index(a, 60, 60)], 1);
}

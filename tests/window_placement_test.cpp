// Placing the window in the work area.
#include <gtest/gtest.h>
#include "app/window_placement.h"

TEST(WindowPlacement, FitsAndCentres) {
    const WindowFrame frame = { 8, 31, 8, 8 };  // 16 wide, 39 high in all
    const struct {
        int32_t cw, ch, wx, wy, ww, wh;
        WindowPlacement expected;
    } cases[] = {
        // Fits: centred in a 1920 x 1040 work area.
        { 1389, 994, 0, 0, 1920, 1040, { 257, 3, 1405, 1033, 1389, 994 } },
        // Too tall: shrunk to the work area's height, keeping the shape.
        { 999, 774, 0, 0, 1366, 728, { 229, 0, 908, 728, 892, 689 } },
        // A work area away from the origin.
        { 1389, 994, 1920, 40, 1920, 1040, { 2177, 43, 1405, 1033, 1389, 994 } },
        // Too wide as well: the width is cut to the work area and the height follows.
        { 1389, 994, 0, 0, 800, 2000, { 0, 706, 800, 588, 784, 549 } },
        // Zero-sized work areas never divide.
        { 649, 524, 0, 0, 0, 0, { -332, -281, 665, 563, 649, 524 } },
        { 649, 524, 10, 10, 0, 300, { -167, 10, 354, 300, 338, 261 } },
    };
    for (const auto& c : cases) {
        WindowPlacement p = place_window(c.cw, c.ch, frame, c.wx, c.wy, c.ww, c.wh);
        EXPECT_EQ(p.x, c.expected.x) << c.ww << "x" << c.wh;
        EXPECT_EQ(p.y, c.expected.y) << c.ww << "x" << c.wh;
        EXPECT_EQ(p.outer_width, c.expected.outer_width) << c.ww << "x" << c.wh;
        EXPECT_EQ(p.outer_height, c.expected.outer_height) << c.ww << "x" << c.wh;
        EXPECT_EQ(p.client_width, c.expected.client_width);
        EXPECT_EQ(p.client_height, c.expected.client_height);
    }
    // Without a frame (as under a bare X server) the client gets the layout size.
    WindowPlacement bare = place_window(1389, 994, WindowFrame{}, 0, 0, 1920, 1080);
    EXPECT_EQ(bare.client_width, 1389);
    EXPECT_EQ(bare.client_height, 994);
    EXPECT_EQ(bare.x, 265);
    EXPECT_EQ(bare.y, 43);
}

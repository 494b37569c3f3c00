// Placing the window in the work area, and how small it may be made.
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "app/window_placement.h"
#include "render/screen.h"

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
    // The layout's own size goes with the placement, shrunk or not.
    const WindowPlacement shrunk = place_window(1389, 994, frame, 0, 0, 800, 600);
    EXPECT_EQ(shrunk.layout_width, 1389);
    EXPECT_EQ(shrunk.layout_height, 994);
}

TEST(WindowPlacement, SmallestClientIsHalfTheLayoutWithinThePlacedClient) {
    const struct {
        int32_t lw, lh;
        WindowPlacement placed;
        ClientSize expected;
    } cases[] = {
        // Room for the whole layout: half of it, odd sides rounded up.
        { 1389, 994, { 257, 3, 1405, 1033, 1389, 994 }, { 695, 497 } },
        // Shrunk to fit, still more than half.
        { 999, 774, { 229, 0, 908, 728, 892, 689 }, { 500, 387 } },
        // A work area smaller than half the layout: never more than the client it allows.
        { 1389, 994, { 0, 0, 400, 300, 384, 261 }, { 384, 261 } },
        // Degenerate placements still leave a window of at least one pixel.
        { 649, 524, { 0, 0, 0, 0, 0, -5 }, { 1, 1 } },
    };
    for (const auto& c : cases) {
        const ClientSize s = minimum_client_size(c.lw, c.lh, c.placed);
        EXPECT_EQ(s.width, c.expected.width) << c.lw << "x" << c.lh;
        EXPECT_EQ(s.height, c.expected.height) << c.lw << "x" << c.lh;
    }
}

// At the smallest client the nearest-pixel scaling still samples one of every
// two neighbouring rows and columns of the layout, so no trail (two pixels wide)
// and no line of the lattice drops out of the picture.
TEST(WindowPlacement, AtTheSmallestClientEveryPairOfNeighbouringLinesIsShown) {
    const int32_t layouts[][2] = { { 649, 524 }, { 759, 774 }, { 999, 774 }, { 1389, 994 }, { 3409, 1754 } };
    for (const auto& l : layouts) {
        const WindowPlacement placed = place_window(l[0], l[1], WindowFrame{}, 0, 0, 0, 0);
        const ClientSize s = minimum_client_size(l[0], l[1], placed);
        const LayoutFit fit = fit_layout(s.width, s.height, l[0], l[1]);
        for (const auto& axis : { std::pair{ fit.dw, l[0] }, std::pair{ fit.dh, l[1] } }) {
            std::vector<bool> shown(static_cast<size_t>(axis.second), false);
            for (int32_t i = 0; i < axis.first; i++)
                shown[static_cast<size_t>((2 * int64_t{ i } + 1) * axis.second / (2 * int64_t{ axis.first }))] = true;
            for (int32_t c = 0; c + 1 < axis.second; c++)
                ASSERT_TRUE(shown[static_cast<size_t>(c)] || shown[static_cast<size_t>(c + 1)])
                    << "layout " << l[0] << "x" << l[1] << ": lines " << c << " and " << c + 1 << " both dropped";
        }
    }
}

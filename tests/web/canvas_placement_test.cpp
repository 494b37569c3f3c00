// The canvas in the viewport: the desktop's placement of its window with a frame
// of 0, the layout recovered from it for later viewports, device pixels from CSS.
#include <gtest/gtest.h>
#include "app/window_placement.h"
#include "core/arena.h"
#include "platform/web/canvas_placement.h"

TEST(CanvasPlacement, IsTheDesktopsWindowPlacementWithoutAFrame) {
    // Layouts of real monitors and odd ones, in viewports that fit them, are too
    // narrow, too low, both, or of zero size.
    const int32_t layouts[][2] = { { 1389, 994 }, { 649, 524 }, { 999, 774 }, { 1, 1 }, { 4049, 3024 } };
    const int32_t views[][2] = { { 1920, 1080 }, { 1366, 768 }, { 800, 2000 }, { 2000, 600 }, { 640, 400 },
                                 { 375, 812 },   { 1, 1 },      { 0, 0 },     { 0, 500 },   { 500, 0 } };
    for (const auto& l : layouts) {
        for (const auto& v : views) {
            const WindowPlacement w = place_window(l[0], l[1], WindowFrame{}, 0, 0, v[0], v[1]);
            const CanvasPlacement c = place_canvas(l[0], l[1], v[0], v[1], false);
            const std::string where = std::to_string(l[0]) + "x" + std::to_string(l[1]) + " in " +
                                      std::to_string(v[0]) + "x" + std::to_string(v[1]);
            EXPECT_EQ(c.x, w.x) << where;
            EXPECT_EQ(c.y, w.y) << where;
            EXPECT_EQ(c.width, w.client_width) << where;
            EXPECT_EQ(c.height, w.client_height) << where;
        }
    }
}

TEST(CanvasPlacement, FullscreenFillsTheViewport) {
    const CanvasPlacement c = place_canvas(1389, 994, 2560, 1440, true);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.width, 2560);
    EXPECT_EQ(c.height, 1440);
}

// Every monitor from phones to large screens: the layout the game sizes for it,
// placed in a viewport of that size and smaller ones, is recovered from the
// placement and the smallest client, so a viewport that grows shows it whole.
TEST(CanvasPlacement, TheLayoutIsRecoveredFromAnyPlacementOfIt) {
    int32_t checked = 0;
    for (int32_t mw = 200; mw <= 4000; mw += 37) {
        for (int32_t mh = 200; mh <= 2400; mh += 41) {
            Arena a = {};
            ASSERT_TRUE(size_arena(&a, mw, mh));
            const int32_t lw = a.client_width, lh = a.client_height;
            free_arena(&a);
            // The viewport as measured, and the same shrunk to between half and
            // all of the layout's size.
            const int32_t views[][2] = { { mw, mh }, { mw, lh * 3 / 4 }, { lw * 2 / 3, mh } };
            for (const auto& v : views) {
                const WindowPlacement p = place_window(lw, lh, WindowFrame{}, 0, 0, v[0], v[1]);
                if (p.client_width * 2 < lw || p.client_height * 2 < lh) continue;  // below half: untellable
                const ClientSize smallest = minimum_client_size(lw, lh, p);
                const LayoutSize got =
                    layout_of_placement(p.client_width, p.client_height, smallest.width, smallest.height, v[0], v[1]);
                ASSERT_EQ(got.width, lw) << "monitor " << mw << "x" << mh << ", view " << v[0] << "x" << v[1];
                ASSERT_EQ(got.height, lh) << "monitor " << mw << "x" << mh << ", view " << v[0] << "x" << v[1];
                checked++;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(CanvasPlacement, DevicePixelsRoundCssLengths) {
    const struct {
        double css, ratio;
        int32_t device;
    } cases[] = {
        { 1536, 1.25, 1920 }, { 1280, 1, 1280 }, { 412.5, 2, 825 }, { 360.3333, 3, 1081 },
        { 0, 2, 0 },          { -5, 1, 0 },      { 1e12, 2, 1000000000 },
    };
    for (const auto& c : cases) EXPECT_EQ(device_pixels(c.css, c.ratio), c.device) << c.css << " x " << c.ratio;
}

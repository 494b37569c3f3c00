// The canvas in the viewport: the game's own window placement, the layout drawn
// whole and shrunk into it where it does not fit, fullscreen, and the monitor a
// viewport makes.
#include <gtest/gtest.h>
#include <string>
#include "app/window_placement.h"
#include "core/arena.h"
#include "platform/web/canvas_placement.h"
#include "render/screen_layout.h"

TEST(CanvasPlacement, IsTheGamesWindowPlacementWithTheLayoutDrawnWhole) {
    // Layouts of real monitors and odd ones, in viewports that fit them, are too
    // narrow, too low, or both.
    const int32_t layouts[][2] = { { 1389, 994 }, { 649, 524 }, { 679, 824 }, { 1, 1 }, { 4049, 3024 } };
    const int32_t views[][2] = { { 1920, 1080 }, { 1366, 768 }, { 800, 2000 }, { 2000, 600 },
                                 { 640, 400 },   { 375, 812 },  { 1, 1 } };
    for (const auto& l : layouts) {
        for (const auto& v : views) {
            const WindowPlacement w = place_window(l[0], l[1], WindowFrame{}, 0, 0, v[0], v[1]);
            const CanvasPlacement c = place_canvas(w, v[0], v[1], false);
            const std::string where = std::to_string(l[0]) + "x" + std::to_string(l[1]) + " in " +
                                      std::to_string(v[0]) + "x" + std::to_string(v[1]);
            EXPECT_EQ(c.x, w.x) << where;
            EXPECT_EQ(c.y, w.y) << where;
            EXPECT_EQ(c.width, w.client_width) << where;
            EXPECT_EQ(c.height, w.client_height) << where;
            EXPECT_EQ(c.client_width, l[0]) << where;
            EXPECT_EQ(c.client_height, l[1]) << where;
            EXPECT_EQ(canvas_shrinks(c), l[0] > v[0] || l[1] > v[1]) << where;
        }
    }
}

TEST(CanvasPlacement, FullscreenFillsTheViewportWhereTheLayoutFitsAndShrinksItWhereNot) {
    const WindowPlacement fits = place_window(1389, 994, WindowFrame{}, 0, 0, 2560, 1440);
    const CanvasPlacement full = place_canvas(fits, 2560, 1440, true);
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.width, 2560);
    EXPECT_EQ(full.height, 1440);
    EXPECT_EQ(full.client_width, 2560);  // the game scales and letterboxes itself
    EXPECT_EQ(full.client_height, 1440);
    EXPECT_FALSE(canvas_shrinks(full));
    // A phone's fullscreen, smaller than the layout: shrunk and centred as in a window.
    const WindowPlacement large = place_window(679, 824, WindowFrame{}, 0, 0, 412, 915);
    const CanvasPlacement shrunk = place_canvas(large, 412, 915, true);
    EXPECT_EQ(shrunk.width, 412);
    EXPECT_EQ(shrunk.height, 499);
    EXPECT_EQ(shrunk.y, 208);
    EXPECT_EQ(shrunk.client_width, 679);
    EXPECT_TRUE(canvas_shrinks(shrunk));
}

// Viewports in CSS pixels are monitors at least 900 wide, so the arena is at
// least 630 wide and the state banner (572 wide, centred) leaves the goats'
// start (their figures up to 24 pixels right of the arena's left edge) clear.
TEST(CanvasPlacement, AViewportIsAMonitorWhoseBannerLeavesTheGoatsClear) {
    const struct {
        int32_t w, h, monitor_w;
    } cases[] = { { 1920, 1080, 1920 }, { 1280, 720, 1280 }, { 900, 400, 900 }, { 375, 667, 900 }, { 412, 915, 900 } };
    for (const auto& c : cases) {
        const MonitorInfo m = web_monitor_of(c.w, c.h, ScreenRect{ 0, 0, 0, 0 });
        EXPECT_EQ(m.monitor.width, c.monitor_w) << c.w;
        EXPECT_EQ(m.monitor.height, c.h) << c.w;
        // No controls shown: the whole viewport is the work area.
        EXPECT_EQ(m.work_area.width, c.w);
        EXPECT_EQ(m.work_area.height, c.h);
        const ArenaSize size = arena_size_for(m.monitor.width, m.monitor.height);
        Arena a{};  // no blocks: the layout reads W and H only
        a.width = size.width;
        a.height = size.height;
        const int32_t banner_left = screen_layout(a).banner.left;
        // At the start the goats' anchor is layout column 35; lobes and shadow reach 13 further.
        EXPECT_GT(banner_left, 35 + 13) << c.w << "x" << c.h;
    }
    const MonitorInfo bar = web_monitor_of(915, 412, ScreenRect{ 0, 0, 811, 412 });
    EXPECT_EQ(bar.work_area.width, 811);
    EXPECT_EQ(bar.monitor.width, 915);
}

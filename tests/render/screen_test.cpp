// The composed window layout, probed pixel by pixel for two arena sizes, the
// state banners, and its presentation into client areas of other sizes.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "core/arena.h"
#include "render/bmp_writer.h"
#include "render/goat_figure.h"
#include "render/present.h"
#include "render/screen.h"

namespace {

// Checks the composed window by reading single pixels back and the layout arithmetic by comparing
// worked numbers. The fixture's build sizes an arena, paints its backdrop, fills a screen buffer
// with a colour that no drawing writes and sets up a match; a test then changes the match,
// composes and probes. Further tests go without the fixture: they call the panel, the stage clock,
// the fit and the presentation directly on small buffers of their own. The last group asks for the
// layout boxes alone, with the same figures that the pixel probes rest on, so a moved box shows up
// both as a number and as a wrong pixel.
constexpr uint32_t never_drawn = 0xFF000000u;  // bits 24-31 set: no drawing writes this

// One expected pixel in window coordinates. Probes mostly come in pairs, a lit pixel and its blank
// neighbour, which together pin an edge to one pixel: the credits start at 196 in scale 2 and
// their first letter lights font column 1, so 198 is lit and 197 is still background.
struct Probe {
    int32_t x, y;
    uint32_t colour;
    // The negative form serves where what lies there instead is not fixed by the test, such as the
    // picture beside a banner.
    bool equal;  // false: the pixel must NOT have this colour
    const char* what;
};

// An arena, its picture on plain graph paper and a composed screen.
class RenderScreen : public testing::Test {
protected:
    Arena arena{};
    // Owns the arena picture's pixels; scenery only points into it, so it has to outlive each
    // compose_screen call.
    std::vector<uint32_t> image;
    Scenery scenery{};
    ScreenBuffer screen{};
    Match match{};

    // The order matters: the arena's size decides how large the image and the screen buffer are,
    // and the backdrop needs the image in place. The match's state is left as it is, and for a
    // fresh fixture that is the value with which the smallest layout shows the READY? banner.
    void build(int32_t monitor_w, int32_t monitor_h) {
        ASSERT_TRUE(size_arena(&arena, monitor_w, monitor_h));
        image.assign(arena_cells(arena), 0);
        // Set again after each assign, since a vector that grows may move its storage and leave an
        // older pointer dangling.
        scenery.image.pixels = image.data();
        paint_backdrop(arena, &scenery);
        ASSERT_TRUE(create_screen_buffer(&screen, arena));
        // Marks each pixel as untouched, so that a spot the composition skips can be told from one
        // it painted in the background colour.
        for (int64_t i = 0; i < int64_t(screen.width) * screen.height; i++) screen.pixels[i] = never_drawn;
        match.stage = 1;
        // With this rate 112 steps make one second, which keeps the TIME values easy to work out:
        // 6720 steps are 01:00.
        match.steps_per_second = 112;
        // The goats are drawn round (324, 188) and (224, 408) in the window, 24 right of and 158
        // below their arena points, clear of the arena pixels that the layout tests probe.
        match.goats[0] = Goat{ 300, 30, Right, NoHeading };
        match.goats[1] = Goat{ 200, 250, Left, NoHeading };
    }

    // The picture has to be written before the buffer is freed, and the pointer is checked because
    // build can stop before the buffer exists. The test that builds twice has freed both objects
    // by the time this runs, so the two free calls here must accept an arena and a buffer already
    // freed.
    void TearDown() override {
        // A failing layout leaves its picture behind for a look.
        if (HasFailure() && screen.pixels) {
            // The test's name is part of the file name, so several failing layouts in one run do
            // not overwrite each other.
            const std::string path = testing::TempDir() + "render_screen_failure_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp";
            if (write_bmp_file(path.c_str(), screen.pixels, screen.width, screen.height))
                printf("composed screen written to %s\n", path.c_str());
        }
        free_screen_buffer(&screen);
        free_arena(&arena);
    }

    // Rows of the screen buffer follow each other without padding, so its width is also the row
    // step. There is no bounds check: a probe must lie inside the window.
    uint32_t at(int32_t x, int32_t y) const { return screen.pixels[int64_t(y) * screen.width + x]; }
    // Takes arena coordinates, not window ones: window pixel (x, y) shows arena pixel (x - 24, y -
    // 158). Rows here are arena.stride apart, which need not be the arena's width.
    uint32_t arena_pixel(int32_t x, int32_t y) const { return image[size_t(y) * arena.stride + x]; }

    // Uses EXPECT rather than ASSERT, so one run reports each probe that is off; a whole box
    // shifted by a pixel then shows as a pattern instead of a single failure.
    void check(const std::vector<Probe>& probes) const {
        for (const Probe& p : probes) {
            if (p.equal)
                EXPECT_EQ(at(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
            else
                EXPECT_NE(at(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
        }
    }
};

// Pins the layout where space is tightest. The window is 24 + 601 + 24 = 649 wide, since an arena
// 600 wide has the points 0 to 600, and 158 + 281 + 85 = 524 high. Right and bottom edges are
// exclusive throughout: the STAGE panel runs from 24 to 217, so 216 still belongs to it and 217 is
// background.
TEST_F(RenderScreen, SmallestArenaLayout) {
    build(800, 400);
    ASSERT_EQ(arena.width, 600);
    ASSERT_EQ(arena.height, 280);
    EXPECT_EQ(screen.width, 649);
    EXPECT_EQ(screen.height, 524);
    compose_screen(arena, match, scenery, &screen);
    // The whole window must be covered, gaps between the boxes included. ASSERT stops at the first
    // gap, where EXPECT could print hundreds of thousands of lines.
    for (int64_t i = 0; i < int64_t(screen.width) * screen.height; i++) ASSERT_NE(screen.pixels[i], never_drawn);
    const uint32_t bg = background_colour;
    // Centred text starts at half of what is left, rounded down, with 8 font columns to a letter:
    // the credits, 256 wide, start at (649 - 256) / 2 = 196. The panels share 601 pixels less two
    // gaps of 10, so each is 581 / 3 = 193 wide and the next starts 203 further on; the 2 pixels
    // lost in the division stay free at the right, between 623 and 625.
    check({
        { 0, 0, bg, true, "background" },
        { 648, 523, bg, true, "background" },
        // Title at x0 124, scale 5: W's second column, its shadow past its right edge, D of the second word.
        { 129, 12, teal_colour, true, "title W" },
        { 124, 12, bg, true, "title W blank column" },
        { 165, 17, title_shadow_colour, true, "shadow of W" },
        { 132, 17, teal_colour, true, "W over its own shadow" },
        { 369, 12, amber_colour, true, "title D" },
        // Credits at (196, 65), scale 2, 256 wide.
        { 198, 65, credits_colour, true, "credits B" },
        { 197, 65, bg, true, "credits B blank column" },
        { 451, 65, credits_colour, true, "credits last W" },
        { 452, 65, bg, true, "right of the credits" },
        // Panels 193 wide at 24, 227, 430: box (x, 91)-(x + 193, 147), 2-pixel accent bar.
        { 24, 91, teal_colour, true, "STAGE bar" },
        { 216, 92, teal_colour, true, "STAGE bar end" },
        { 217, 92, bg, true, "gap after STAGE" },
        { 24, 93, panel_box_colour, true, "STAGE box" },
        { 216, 146, panel_box_colour, true, "STAGE box corner" },
        { 216, 147, bg, true, "below STAGE" },
        { 227, 91, rose_colour, true, "SCORE bar" },
        { 430, 91, amber_colour, true, "TIME bar" },
        { 622, 92, amber_colour, true, "TIME bar end" },
        { 623, 92, bg, true, "right of TIME" },
        { 84, 98, teal_colour, true, "caption STAGE at 80" },
        { 83, 98, panel_box_colour, true, "caption STAGE blank column" },
        { 287, 98, rose_colour, true, "caption SCORE at 283" },
        { 496, 98, amber_colour, true, "caption TIME at 494" },
        { 102, 119, panel_value_colour, true, "value 01 at 96, scale 3" },
        { 101, 119, panel_box_colour, true, "value 01 blank column" },
        { 257, 119, panel_value_colour, true, "value 000000 at 251" },
        { 472, 119, panel_value_colour, true, "value 00:00 at 466" },
        // Frame (21, 155)-(628, 442) round the image at (24, 158)-(625, 439).
        { 21, 155, arena_frame_colour, true, "frame corner" },
        { 627, 441, arena_frame_colour, true, "frame corner" },
        { 628, 441, bg, true, "right of the frame" },
        { 20, 300, bg, true, "left margin" },
        { 21, 154, bg, true, "above the frame" },
        { 23, 158, arena_frame_colour, true, "frame band" },
        { 625, 439, arena_frame_colour, true, "frame band" },
        { 24, 158, border_colour, true, "arena (0, 0)" },
        { 624, 438, border_colour, true, "arena (600, 280)" },
        { 59, 183, paper_colour, true, "arena (35, 25)" },
        { 34, 168, lattice_line_colour, true, "arena (10, 10)" },
        // Legends at y 455; the right one at 369 ends on the image's right edge.
        { 26, 455, teal_colour, true, "left legend D" },
        { 25, 455, bg, true, "left legend blank column" },
        { 371, 455, right_legend_colour, true, "right legend B" },
        { 370, 455, bg, true, "right legend blank column" },
        { 622, 455, right_legend_colour, true, "right legend last T" },
        { 623, 455, bg, true, "after the right legend" },
        // Help line at (172, 487), scale 1.
        { 175, 487, help_line_colour, true, "help A" },
        { 174, 487, bg, true, "help A blank column" },
        { 474, 487, help_line_colour, true, "help last T" },
        { 475, 487, bg, true, "after the help line" },
        // Ready banner: box (38, 253)-(610, 343), 3-pixel bar.
        { 38, 253, teal_colour, true, "banner bar" },
        { 609, 255, teal_colour, true, "banner bar end" },
        { 38, 256, banner_box_colour, true, "banner box" },
        { 609, 342, banner_box_colour, true, "banner box corner" },
        { 37, 300, banner_box_colour, false, "left of the banner" },
        { 610, 342, banner_box_colour, false, "right of the banner" },
        { 38, 343, banner_box_colour, false, "below the banner" },
        { 232, 266, teal_colour, true, "READY? at 228, scale 4" },
        { 231, 266, banner_box_colour, true, "READY? blank column" },
        { 118, 312, banner_hint_colour, true, "hint at 116" },
        { 117, 312, banner_box_colour, true, "hint blank column" },
    });
}

// The same rules with larger numbers: 1340 + 49 = 1389 wide and 750 + 244 = 994 high. The panels
// get (1341 - 20) / 3 = 440 each. What hangs below the arena moves down with its height, the
// legends to 750 + 175 = 925 and the help line to 750 + 207 = 957.
TEST_F(RenderScreen, FullHdMonitorLayout) {
    build(1920, 1080);
    ASSERT_EQ(arena.width, 1340);
    ASSERT_EQ(arena.height, 750);
    // A different banner from the smallest layout's. Its box keeps its size of 572 by 90 and only
    // its centre moves, to x = 24 + 670 = 694, so it starts at 694 - 286 = 408.
    match.state = Won;
    compose_screen(arena, match, scenery, &screen);
    const uint32_t bg = background_colour;
    check({
        // Title scale 6 at x0 454.
        { 460, 12, teal_colour, true, "title W" },
        { 454, 12, bg, true, "title W blank column" },
        { 503, 17, title_shadow_colour, true, "shadow of W" },
        { 748, 12, amber_colour, true, "title D" },
        { 568, 65, credits_colour, true, "credits at 566" },
        { 821, 65, credits_colour, true, "credits last W" },
        { 822, 65, bg, true, "after the credits" },
        // Panels 440 wide at 24, 474, 924; the last ends at W + 24.
        { 463, 92, teal_colour, true, "STAGE bar end" },
        { 464, 92, bg, true, "gap after STAGE" },
        { 474, 91, rose_colour, true, "SCORE bar" },
        { 924, 91, amber_colour, true, "TIME bar" },
        { 1363, 146, panel_box_colour, true, "TIME box corner" },
        { 1364, 92, bg, true, "right of TIME" },
        { 1367, 911, arena_frame_colour, true, "frame corner" },
        { 1368, 911, bg, true, "right of the frame" },
        { 1364, 908, border_colour, true, "arena (1340, 750)" },
        { 1365, 908, arena_frame_colour, true, "frame band" },
        { 26, 925, teal_colour, true, "left legend at y 925" },
        { 1111, 925, right_legend_colour, true, "right legend at 1109" },
        { 1110, 925, bg, true, "right legend blank column" },
        // Help line scale 2 at (390, 957).
        { 396, 957, help_line_colour, true, "help A" },
        { 397, 958, help_line_colour, true, "help A, second pixel row" },
        { 395, 957, bg, true, "help A blank column" },
        // Won banner: box (408, 488)-(980, 578), title YOU WIN at 582.
        { 408, 488, amber_colour, true, "banner bar" },
        { 979, 577, banner_box_colour, true, "banner box corner" },
        { 980, 577, banner_box_colour, false, "right of the banner" },
        { 586, 501, amber_colour, true, "YOU WIN Y" },
        { 585, 501, banner_box_colour, true, "YOU WIN blank column" },
    });
}

// Takes an arena width on each side of the step, 790 and 800, where the title goes from scale 5 to
// 6 and the help line from 1 to 2.
TEST_F(RenderScreen, TitleAndHelpLineGrowFromWidth800) {
    const struct {
        int32_t monitor_w;
        int32_t width;
        int32_t title_x0, title_scale;
        int32_t help_x, help_scale;
    } cases[] = { { 1129, 790, 219, 5, 267, 1 }, { 1143, 800, 184, 6, 120, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        build(c.monitor_w, 400);
        ASSERT_EQ(arena.width, c.width);
        compose_screen(arena, match, scenery, &screen);
        // The help line's row is counted from the arena's height: 280 + 207 = 487, as in the
        // smallest layout.
        const int32_t ts = c.title_scale, hs = c.help_scale, hy = arena.height + 207;
        // Checks scale and position together by probing whole font cells. In scale 2 the top run
        // of the help line's A covers columns 3 and 4, so from 120 it lights 126 to 129, while 125
        // and 130 stay background; a wrong scale or start breaks at least one of these.
        check({
            { c.title_x0 + ts, 12, teal_colour, true, "title W, second column" },
            { c.title_x0 + ts - 1, 12, background_colour, true, "title W, first column" },
            { c.title_x0 + 8 * ts - 1, 12 + ts - 1, teal_colour, true, "title W, last pixel of its top row" },
            { c.help_x + 3 * hs, hy, help_line_colour, true, "help A, column 3" },
            { c.help_x + 3 * hs - 1, hy, background_colour, true, "help A, column 2" },
            { c.help_x + 5 * hs - 1, hy + hs - 1, help_line_colour, true, "help A, end of its top run" },
            { c.help_x + 5 * hs, hy, background_colour, true, "help A, column 5" },
        });
        // Needed at the end of each round, because the next build allocates a new arena and a new
        // screen buffer into the same members.
        free_screen_buffer(&screen);
        free_arena(&arena);
    }
}

// Composes the states one after another into one buffer, so each banner must also cover what the
// one before it left, whose title and hint may have been longer.
TEST_F(RenderScreen, EachStateShowsItsBanner) {
    build(800, 400);
    const struct {
        MatchState state;
        const char* title;
        uint32_t colour;
        const char* hint;
    } cases[] = {
        { Ready, "READY?", teal_colour, "ENTER OR BUTTON 1 TO START" },
        { Paused, "PAUSED", teal_colour, "P, ENTER OR BUTTON 1 TO RESUME" },
        { Won, "YOU WIN", amber_colour, "ENTER OR BUTTON 1 FOR NEXT STAGE" },
        { Lost, "YOU LOSE", rose_colour, "ENTER OR BUTTON 1 TO REPLAY STAGE" },
        { Drawn, "DRAW", teal_colour, "ENTER OR BUTTON 1 TO REPLAY STAGE" },
    };
    // The banner's centre column in the window, 24 + 600 / 2, and half the arena's height without
    // the 158 above it; this is why the offsets below start at 113, and 140 + 113 gives the bar's
    // row 253.
    const int32_t cx = 324, my = 140;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const StateBanner b = state_banner(c.state);
        ASSERT_NE(b.title, nullptr);
        EXPECT_STREQ(b.title, c.title);
        EXPECT_STREQ(b.hint, c.hint);
        EXPECT_EQ(b.colour, c.colour);
        match.state = c.state;
        compose_screen(arena, match, scenery, &screen);
        // Lengths give the centred starts: half a title is 16 pixels per letter in scale 4, half a
        // hint 8 per letter in scale 2. READY? has 6 letters, starts at 324 - 96 = 228 and lights
        // 232. The longest hint has 33 letters and starts at 324 - 264 = 60, still inside the box
        // that begins at 38.
        const int32_t tn = int32_t(strlen(c.title)), hn = int32_t(strlen(c.hint));
        // Every title and hint starts with a letter whose top row lights column 1.
        check({
            { cx - 286, my + 113, c.colour, true, "bar" },
            { cx - 16 * tn + 4, my + 126, c.colour, true, "title centred" },
            { cx - 16 * tn + 3, my + 126, banner_box_colour, true, "title blank column" },
            { cx - 8 * hn + 2, my + 172, banner_hint_colour, true, "hint centred" },
            { cx - 8 * hn + 1, my + 172, banner_box_colour, true, "hint blank column" },
        });
    }
    // A null title is how state_banner says that a state has no banner.
    EXPECT_EQ(state_banner(Running).title, nullptr);
    match.state = Running;
    compose_screen(arena, match, scenery, &screen);
    // Where the bar, the box and the banner's middle were just before, the arena picture must be
    // back: (38, 253) less the corner (24, 158) is arena (14, 95).
    EXPECT_EQ(at(38, 253), arena_pixel(14, 95));
    EXPECT_EQ(at(38, 256), arena_pixel(14, 98));
    EXPECT_EQ(at(324, 300), arena_pixel(300, 142));
}

// Two rules of drawing the goats: the second is painted over the first, and no part of a figure
// leaves the arena image, even where its anchor lies right beside the edge.
TEST_F(RenderScreen, GoatsAreClippedToTheArenaAndTheEnemyLiesOnTop) {
    build(800, 400);
    match.state = Running;
    // Both goats stand on one spot with one heading, so their figures coincide pixel for pixel and
    // the colour found tells which was painted last.
    match.goats[0] = Goat{ 300, 30, Right, NoHeading };
    match.goats[1] = Goat{ 300, 30, Right, NoHeading };
    compose_screen(arena, match, scenery, &screen);
    // The figure's coordinates are taken at the pixel's centre: 319.5 - 324 = -4.5 and 186.5 - 188
    // = -1.5.
    EXPECT_EQ(at(319, 186), goat_colours[1][HighlightColour]);  // figure (-4.5, -1.5) of anchor (324, 188)

    match.goats[0] = Goat{ 1, 100, Right, NoHeading };  // anchor (25, 258): the tail reaches x 16
    compose_screen(arena, match, scenery, &screen);
    // The image's first column must still show the goat; without this the clipping checks below
    // would also pass if the goat were not drawn at all.
    EXPECT_EQ(at(24, 255), goat_colours[0][BackColour]);
    // Covers 13 rows above and below the anchor's row 258. Column 22 lies in the frame band and
    // column 20 in the margin outside it, both within the tail's reach to 16.
    for (int32_t y = 245; y < 272; y++) {
        EXPECT_EQ(at(22, y), arena_frame_colour) << y;
        EXPECT_EQ(at(20, y), background_colour) << y;
    }
}

// Follows the values from the match into the panels, each centred by its own length: 5 characters
// in scale 3 take 120 pixels, so the stage number starts at 24 + (193 - 120) / 2 = 60.
TEST_F(RenderScreen, PanelValuesFollowTheMatch) {
    build(800, 400);
    match.state = Running;
    match.score = 1234567;  // seven digits: scale 3, 168 wide, from 239
    match.stage = 12101;
    match.steps = 6720;     // 01:00 at 112 steps per second
    compose_screen(arena, match, scenery, &screen);
    // The digit 1 is told from 0 by its columns. The second digit of TIME starts at 466 + 24 =
    // 490; a 0 would light column 2 at 496, while a 1 lights column 3 at 499 and leaves 496 dark.
    check({
        { 248, 119, panel_value_colour, true, "SCORE 1 at 239" },
        { 247, 119, panel_box_colour, true, "SCORE 1 blank column" },
        { 403, 119, panel_value_colour, true, "SCORE last 7" },
        { 404, 119, panel_box_colour, true, "after the SCORE value" },
        { 496, 119, panel_value_colour, false, "TIME second digit is 1" },
        { 499, 119, panel_value_colour, true, "TIME second digit is 1" },
        { 69, 119, panel_value_colour, true, "STAGE 12101 at 60" },
        { 68, 119, panel_box_colour, true, "STAGE 12101 blank columns" },
    });
}

// Whole seconds are steps divided by the rate, rounded down: 130 / 112 gives 1. The odd rates
// matter because converting a double that does not fit into uint32_t is undefined in C++: an
// infinite rate gives 0, 0 / 0 is NaN and must give 0, and 5 / 0 or 5000 / 0.000001 = 5000000000
// must stop at UINT32_MAX.
TEST(RenderScreenValues, StageSecondsAreTruncatedPlayingTime) {
    const struct {
        uint32_t steps;
        double per_second;
        uint32_t seconds;
    } cases[] = {
        { 0, 112, 0 },          { 111, 112, 0 },        { 130, 112, 1 },         { 6720, 112, 60 },
        { 4294967295u, 112, 38347922 }, { 500, HUGE_VAL, 0 }, { 0, 0, 0 },  // never reset: NaN
        { 5, 0, UINT32_MAX },   { 5000, 1e-6, UINT32_MAX },
    };
    for (const auto& c : cases) {
        Match m{};
        m.steps = c.steps;
        m.steps_per_second = c.per_second;
        EXPECT_EQ(stage_seconds(m), c.seconds) << c.steps << " at " << c.per_second;
    }
}

// Seven digits take 56 pixels per unit of scale: 168, 112 or 56. A width of 168 just fits scale 3,
// 167 drops to 2, and 55 is one too few even for scale 1, so nothing is drawn.
TEST(RenderScreenValues, PanelValueTakesTheLargestScaleUpToThreeThatFits) {
    const struct {
        int32_t width;
        int32_t scale;  // 0: the value is not drawn
    } cases[] = { { 193, 3 }, { 168, 3 }, { 167, 2 }, { 100, 1 }, { 55, 0 } };
    for (const auto& c : cases) {
        std::vector<uint32_t> px(size_t(200) * 150, 0);
        // The panel's rows are fixed by the layout, 91 to 147, so a surface 150 high holds it
        // without a window round it.
        DrawSurface s = make_surface(PixelView{ px.data(), 200, 150, 200 });
        draw_panel(&s, 0, c.width, rose_colour, "SCORE", "1234567");
        // The value's first lit pixel is column 3 of '1', from x w / 2 - 28 v.
        int32_t first = -1;
        // Row 119 is the value's top row and lies below the caption, so the first pixel in the
        // value's colour belongs to the leading 1. It stays -1 when the value is left out.
        for (int32_t x = 0; x < 200 && first < 0; x++)
            if (px[size_t(119) * 200 + x] == panel_value_colour) first = x;
        if (c.scale == 0) {
            EXPECT_EQ(first, -1) << c.width;
        } else {
            // For width 167 this is 83 - 56 + 6 = 33; halving the width rounds down.
            EXPECT_EQ(first, c.width / 2 - 28 * c.scale + 3 * c.scale) << c.width;
            // '1' is two cells wide in rows 0 and 1 and widens left in row 2.
            const int32_t v = c.scale;
            // Measures the scale downwards as well. In scale 3 the glyph's rows 0 and 1 cover 119
            // to 124, so 124 still shows the narrow part and 125 is the first row that reaches one
            // cell further left.
            EXPECT_EQ(px[size_t(119 + 2 * v - 1) * 200 + first], panel_value_colour) << c.width;
            EXPECT_NE(px[size_t(119) * 200 + first - v], panel_value_colour) << c.width;
            EXPECT_EQ(px[size_t(119 + 2 * v) * 200 + first - v], panel_value_colour) << c.width;
        }
    }
}

// A client area and where a layout of 649 by 524 must land in it: ox and oy are the bars at the
// left and top, dw and dh the scaled size. Shared by the test of the arithmetic and the test of
// the pixels.
struct FitCase {
    int32_t cw, ch;
    LayoutFit fit;
};

// The scaled size keeps the layout's shape and is rounded down, and what is left over is halved
// for the bars. In 500 by 300 the full height allows 649 * 300 / 524 = 371 columns, leaving (500 -
// 371) / 2 = 64 at the left. In 1 by 700 the width decides and 524 / 649 rounds down to no row at
// all.
constexpr FitCase fit_cases[] = {
    { 649, 524, { 0, 0, 649, 524 } },    // exact: no bars
    { 1000, 524, { 175, 0, 649, 524 } },  // pillarbox, unscaled
    { 649, 1000, { 0, 238, 649, 524 } },  // letterbox, unscaled
    { 500, 300, { 64, 0, 371, 300 } },    // shrunk
    { 973, 786, { 0, 0, 973, 786 } },     // one and a half times
    { 1400, 786, { 213, 0, 973, 786 } },
    { 1, 1, { 0, 0, 1, 1 } },
    { 1, 700, { 0, 350, 1, 0 } },         // too narrow for a single row
};

// Checks the placement alone, so that a failure here can be told from a fault in the sampling,
// which the next test covers.
TEST(RenderScreenPresent, FitsTheLayoutIntoTheClientArea) {
    for (const FitCase& c : fit_cases) {
        const LayoutFit f = fit_layout(c.cw, c.ch, 649, 524);
        EXPECT_EQ(f.ox, c.fit.ox) << c.cw << "x" << c.ch;
        EXPECT_EQ(f.oy, c.fit.oy) << c.cw << "x" << c.ch;
        EXPECT_EQ(f.dw, c.fit.dw) << c.cw << "x" << c.ch;
        EXPECT_EQ(f.dh, c.fit.dh) << c.cw << "x" << c.ch;
    }
}

TEST(RenderScreenPresent, CoversTheWholeClientWithBarsAndTheNearestScaledLayout) {
    // Each layout pixel names its own column and row; no such word is the bar colour.
    std::vector<uint32_t> layout(size_t(649) * 524);
    // Twelve bits hold each column, since 648 is below 4096: column 3 of row 2 becomes 2 * 4096 +
    // 3 = 8195. A wrong pixel in the client thus tells which layout pixel it was taken from.
    for (uint32_t y = 0; y < 524; y++)
        for (uint32_t x = 0; x < 649; x++) layout[y * 649 + x] = y << 12 | x;
    const ScreenBuffer buffer{ layout.data(), 649, 524 };
    for (const FitCase& c : fit_cases) {
        SCOPED_TRACE(testing::Message() << c.cw << "x" << c.ch);
        // A pixel that the presentation skips keeps this word, which is neither the bar colour nor
        // a layout pixel, and so fails whichever it should have been.
        std::vector<uint32_t> client(size_t(c.cw) * c.ch, never_drawn);
        present_screen(buffer, PixelView{ client.data(), c.cw, c.ch, c.cw });
        // Taken from the table and not from fit_layout, so a wrong placement cannot excuse itself
        // here.
        const LayoutFit f = c.fit;
        for (int32_t y = 0; y < c.ch; y++)
            for (int32_t x = 0; x < c.cw; x++) {
                const uint32_t got = client[size_t(y) * c.cw + x];
                // With a height of 0, as in the 1 by 700 client, no pixel is inside: the whole
                // client must be bar colour, and the divisions below are never reached with a zero
                // divisor.
                const bool in = x >= f.ox && x < f.ox + f.dw && y >= f.oy && y < f.oy + f.dh;
                if (!in) {
                    ASSERT_EQ(got, background_colour) << x << "," << y;
                    continue;
                }
                const int64_t i = x - f.ox, j = y - f.oy;
                // Samples at the middle of the client pixel, hence 2i + 1 over 2dw. Unscaled this
                // gives back i. Shrunk to 371 columns, the last one reads 741 * 649 / 742 = 648,
                // the layout's last column, so the sample stays inside the layout.
                const uint32_t sx = uint32_t((2 * i + 1) * 649 / (2 * f.dw));
                const uint32_t sy = uint32_t((2 * j + 1) * 524 / (2 * f.dh));
                ASSERT_EQ(got, sy << 12 | sx) << x << "," << y;
            }
        // Corners of the layout land on the corners of the destination.
        if (f.dw > 1 && f.dh > 1) {
            // Skipped for a destination of one pixel, whose single sample comes from the layout's
            // middle, (324, 262), and not from a corner.
            EXPECT_EQ(client[size_t(f.oy) * c.cw + f.ox], 0u);
            EXPECT_EQ(client[size_t(f.oy + f.dh - 1) * c.cw + f.ox + f.dw - 1], 523u << 12 | 648u);
        }
    }
}

// Zero width, zero height and a null buffer in turn. All three calls aim at one client with room
// for 10 by 10 pixels, so a single pass at the end catches a write, bars included, by whichever
// call made it.
TEST(RenderScreenPresent, EmptyClientOrBufferDrawsNothing) {
    std::vector<uint32_t> layout(size_t(649) * 524, 5);
    std::vector<uint32_t> client(100, never_drawn);
    present_screen(ScreenBuffer{ layout.data(), 649, 524 }, PixelView{ client.data(), 0, 10, 10 });
    present_screen(ScreenBuffer{ layout.data(), 649, 524 }, PixelView{ client.data(), 10, 0, 10 });
    present_screen(ScreenBuffer{ nullptr, 649, 524 }, PixelView{ client.data(), 10, 10, 10 });
    for (uint32_t p : client) ASSERT_EQ(p, never_drawn);
}

// The buffer is one column narrower than the 649 this arena needs. Composing into it anyway would
// shift the rows and could write past its end, so it must come back untouched.
TEST(RenderScreenPresent, ComposeLeavesABufferOfTheWrongSizeAlone) {
    Arena a{};
    ASSERT_TRUE(size_arena(&a, 800, 400));
    std::vector<uint32_t> px(size_t(648) * 524, never_drawn);
    ScreenBuffer wrong{ px.data(), 648, 524 };
    Match m{};
    compose_screen(a, m, Scenery{}, &wrong);
    // Freed before the loop, because a failing ASSERT_EQ returns from the test at once.
    free_arena(&a);
    for (uint32_t p : px) ASSERT_EQ(p, never_drawn);
}

}  // namespace

// The one description of the layout that composition, damage and goat share,
// checked against the worked figures of the two sizes above.
TEST(ScreenLayoutBoxes, FollowTheArenaSize) {
    // Each row lists a monitor, the window's size, then the boxes as left, top, right and bottom
    // with the last two exclusive, the panels, and the text starts with their scales.
    const struct {
        int32_t monitor_w, monitor_h;
        int32_t width, height;
        Rect arena, frame, banner;
        int32_t panel_left[panel_count], panel_width;
        int32_t title_scale;
        Point title, credits, left_legend, right_legend, help_line;
        int32_t help_line_scale;
    } cases[] = {
        { 800, 400, 649, 524, { 24, 158, 625, 439 }, { 21, 155, 628, 442 }, { 38, 253, 610, 343 },
          { 24, 227, 430 }, 193, 5, { 124, 12 }, { 196, 65 }, { 24, 455 }, { 369, 455 }, { 172, 487 }, 1 },
        { 1920, 1080, 1389, 994, { 24, 158, 1365, 909 }, { 21, 155, 1368, 912 }, { 408, 488, 980, 578 },
          { 24, 474, 924 }, 440, 6, { 454, 12 }, { 566, 65 }, { 24, 925 }, { 1109, 925 }, { 390, 957 }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monitor_w);
        Arena a{};
        ASSERT_TRUE(size_arena(&a, c.monitor_w, c.monitor_h));
        const ScreenLayout l = screen_layout(a);
        // The layout holds plain numbers and no pointer into the arena, so it may be read after
        // the arena is gone.
        free_arena(&a);
        const auto same_rect = [](Rect x, Rect y) {
            return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
        };
        const auto same_point = [](Point p, Point q) { return p.x == q.x && p.y == q.y; };
        EXPECT_EQ(l.client_width, c.width);
        EXPECT_EQ(l.client_height, c.height);
        EXPECT_TRUE(same_rect(l.arena, c.arena)) << "arena image";
        EXPECT_TRUE(same_rect(l.frame, c.frame)) << "frame";
        EXPECT_TRUE(same_rect(l.banner, c.banner)) << "banner";
        for (int32_t i = 0; i < panel_count; i++) EXPECT_EQ(l.panel_left[i], c.panel_left[i]) << "panel " << i;
        EXPECT_EQ(l.panel_width, c.panel_width);
        EXPECT_EQ(l.title_scale, c.title_scale);
        EXPECT_TRUE(same_point(l.title, c.title)) << "title";
        EXPECT_TRUE(same_point(l.credits, c.credits)) << "credits";
        EXPECT_TRUE(same_point(l.left_legend, c.left_legend)) << "left legend";
        EXPECT_TRUE(same_point(l.right_legend, c.right_legend)) << "right legend";
        EXPECT_TRUE(same_point(l.help_line, c.help_line)) << "help line";
        EXPECT_EQ(l.help_line_scale, c.help_line_scale);
        // The goats' arena origin is the arena image's corner.
        const Point anchor = goat_anchor(1, 0);
        // Ties the goats to the picture: an anchor one column in must be (25, 158) in both sizes,
        // otherwise figures and trails would drift apart from the image under them.
        EXPECT_TRUE(same_point(anchor, Point{ l.arena.left + 1, l.arena.top }));
    }
}

// The layout's size, which the window asks for and the ScreenBuffer takes, from
// the arenas of common monitors, the smallest arena and the largest here.
TEST(ScreenLayoutBoxes, ClientSizeFollowsTheArenaAlone) {
    // Each row adds the same margins, 49 to the width and 244 to the height: 2680 by 1510 becomes
    // 2729 by 1754.
    const struct { int32_t w, h, client_width, client_height; } cases[] = {
        { 600, 280, 649, 524 },    { 600, 290, 649, 534 },     { 600, 330, 649, 574 },
        { 600, 420, 649, 664 },    { 950, 530, 999, 774 },     { 1340, 750, 1389, 994 },
        { 2680, 1510, 2729, 1754 },
    };
    for (const auto& c : cases) {
        Arena a{};  // no blocks: the layout reads W and H only
        a.width = c.w;
        a.height = c.h;
        const ScreenLayout l = screen_layout(a);
        EXPECT_EQ(l.client_width, c.client_width) << c.w << "x" << c.h;
        EXPECT_EQ(l.client_height, c.client_height) << c.w << "x" << c.h;
    }
    // The same figures by the path a running window takes: the buffer for a monitor of 1366 by 768
    // must match the 950 by 530 row of the table.
    Arena a{};
    ASSERT_TRUE(size_arena(&a, 1366, 768));
    ScreenBuffer b{};
    ASSERT_TRUE(create_screen_buffer(&b, a));
    EXPECT_EQ(b.width, 999);
    EXPECT_EQ(b.height, 774);
    free_screen_buffer(&b);
    free_arena(&a);
}

// The accent bars of the smallest layout: 2 pixels along the first panel's top, 3 along the banner's.
TEST(ScreenLayoutBoxes, AccentBarsRunAlongTheTopOfTheirBoxes) {
    Arena a{};
    a.width = 600;
    a.height = 280;
    const ScreenLayout l = screen_layout(a);
    // Each bar keeps its box's full width and lies inside it: the panel's covers rows 91 and 92,
    // the banner's rows 253 to 255.
    const Rect panel = panel_accent_box(panel_box(l.panel_left[0], l.panel_width));
    const Rect banner = banner_accent_box(l.banner);
    const Rect expected[2] = { { 24, 91, 217, 93 }, { 38, 253, 610, 256 } };
    const Rect got[2] = { panel, banner };
    for (int32_t i = 0; i < 2; i++) {
        EXPECT_EQ(got[i].left, expected[i].left) << i;
        EXPECT_EQ(got[i].top, expected[i].top) << i;
        EXPECT_EQ(got[i].right, expected[i].right) << i;
        EXPECT_EQ(got[i].bottom, expected[i].bottom) << i;
    }
}

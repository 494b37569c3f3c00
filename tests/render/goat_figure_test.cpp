// The goat figure: its parts land where the heading turns them, the shadow
// stays below-right, x = 0 is drawn at 11, the clip holds, and the colour rows.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <vector>
#include "core/arena.h"
#include "render/goat_figure.h"
#include "support/canvas.h"

namespace {

constexpr uint32_t paper = 0x00FFFFFFu;

struct GoatCanvas : Canvas {
    GoatCanvas() : Canvas(320, 320, paper) {}
};

Match match_with(int32_t g, int32_t x, int32_t y, Heading heading) {
    Match m{};
    m.goats[0] = Goat{ 5000, 5000, Right, NoHeading };  // far off the canvas
    m.goats[1] = Goat{ 5000, 5000, Right, NoHeading };
    m.goats[g] = Goat{ x, y, heading, NoHeading };
    return m;
}

// The pixel whose centre is figure point (a, b) of a goat anchored at (ax, ay).
Point figure_pixel(Point anchor, int32_t heading, double a, double b) {
    const double dx = heading_steps[heading].dx, dy = heading_steps[heading].dy;
    return Point{ int32_t(std::floor(anchor.x + a * dx - b * dy)), int32_t(std::floor(anchor.y + a * dy + b * dx)) };
}

TEST(RenderGoat, AnchorIsTheArenaPositionOnScreenWithTheStartColumnMovedIn) {
    const struct {
        int32_t x, y;
        Point anchor;
    } cases[] = { { 100, 50, { 124, 208 } }, { 0, 130, { 35, 288 } }, { 1, 0, { 25, 158 } }, { 11, 7, { 35, 165 } } };
    for (const auto& c : cases) {
        const Point p = goat_anchor(c.x, c.y);
        EXPECT_EQ(p.x, c.anchor.x) << c.x;
        EXPECT_EQ(p.y, c.anchor.y) << c.y;
    }
}

TEST(RenderGoat, EveryPartLiesWhereTheHeadingTurnsIt) {
    // Points well inside one visible part each, as (a forward, b to the right).
    struct Probe {
        const char* part;
        double a, b;
        int32_t column;  // goat colour column, or -1 lobe patch
    };
    const Probe probes[] = {
        { "body behind the back", -8.5, 0.5, BodyColour },
        { "body near the tip", 9.5, 0.5, BodyColour },
        { "back", -6.5, -3.5, BackColour },
        { "shade", -5.5, 1.5, ShadeColour },
        { "highlight", -4.5, -1.5, HighlightColour },
        { "left lobe", 2.5, -4.5, BodyColour },
        { "right lobe", 2.5, 4.5, BodyColour },
        { "left patch", 7.5, -6.5, -1 },
        { "right patch", 7.5, 6.5, -1 },
    };
    for (int32_t g : { 0, 1 })
        for (Heading heading : { Right, Down, Left, Up }) {
            GoatCanvas canvas;
            DrawSurface s = canvas.surface();
            const Match m = match_with(g, 100, 0, heading);  // anchor (124, 158)
            draw_goat(&s, m, g);
            for (const Probe& p : probes) {
                const Point px = figure_pixel(Point{ 124, 158 }, heading, p.a, p.b);
                const uint32_t want = p.column < 0 ? lobe_patch_colour : goat_colours[g][p.column];
                EXPECT_EQ(canvas.at(px.x, px.y), want) << "goat " << g << " heading " << heading << ": " << p.part;
            }
            // Nothing beyond the figure's reach: 12 ahead, 9 behind, 8 aside, plus the shadow's offset.
            for (int32_t y = 0; y < canvas.height; y++)
                for (int32_t x = 0; x < canvas.width; x++) {
                    if (std::abs(x - 124) > 15 || std::abs(y - 158) > 15) {
                        ASSERT_EQ(canvas.at(x, y), paper) << x << "," << y;
                    }
                }
        }
}

TEST(RenderGoat, WorkedExampleHeadingDown) {
    // Player at (100, 50) heading Down: body (124, 219), (117, 199), (131, 199);
    // shadow (126, 222), (119, 202), (133, 202).
    GoatCanvas canvas;
    DrawSurface s = canvas.surface();
    draw_goat(&s, match_with(0, 100, 50, Down), 0);
    EXPECT_EQ(canvas.at(124, 217), goat_colours[0][BodyColour]);  // just behind the tip
    EXPECT_EQ(canvas.at(124, 219), paper);                        // the tip closes the body
    EXPECT_EQ(canvas.at(125, 220), goat_shadow_colour);           // shadow tip below it
    EXPECT_EQ(canvas.at(131, 202), goat_shadow_colour);           // shadow base, right of the body
    EXPECT_EQ(canvas.at(118, 199), goat_colours[0][BodyColour]);  // body's base row
    EXPECT_EQ(canvas.at(116, 199), paper);                        // left of the base corner
}

TEST(RenderGoat, ShadowFallsRightAndDownWhateverTheHeading) {
    // For Right, figure point (11.5, 3.5) is only shadow; for Left, (7.5, -2.5).
    const struct {
        Heading heading;
        double a, b;
    } cases[] = { { Right, 11.5, 3.5 }, { Left, 7.5, -2.5 } };
    for (const auto& c : cases) {
        GoatCanvas canvas;
        DrawSurface s = canvas.surface();
        draw_goat(&s, match_with(1, 100, 0, c.heading), 1);
        const Point px = figure_pixel(Point{ 124, 158 }, c.heading, c.a, c.b);
        EXPECT_EQ(canvas.at(px.x, px.y), goat_shadow_colour) << "heading " << c.heading;
        EXPECT_GT(px.y, 158) << "the shadow is below the anchor";
    }
    // Heading Left the left lobe is below the anchor: turned, not mirrored.
    GoatCanvas canvas;
    DrawSurface s = canvas.surface();
    draw_goat(&s, match_with(0, 100, 0, Left), 0);
    EXPECT_EQ(canvas.at(124 - 8, 158 + 6), lobe_patch_colour);  // figure (7.5, -6.5)
}

TEST(RenderGoat, StartColumnIsDrawnAsColumnEleven) {
    for (Heading heading : { Right, Down, Left, Up }) {
        GoatCanvas at_zero, at_eleven;
        DrawSurface s0 = at_zero.surface(), s11 = at_eleven.surface();
        draw_goat(&s0, match_with(0, 0, 40, heading), 0);
        draw_goat(&s11, match_with(0, 11, 40, heading), 0);
        EXPECT_EQ(at_zero.pixels, at_eleven.pixels) << "heading " << heading;
    }
}

TEST(RenderGoat, ClipCutsTheTailAndSurvivesTheCall) {
    GoatCanvas canvas;
    DrawSurface s = canvas.surface();
    const Rect arena = { 24, 158, 625, 439 };
    intersect_clip(&s, arena);
    const Rect before = s.clip;
    draw_goat(&s, match_with(0, 1, 100, Right), 0);  // anchor (25, 258), tail at x 16
    EXPECT_EQ(s.clip.left, before.left);
    EXPECT_EQ(s.clip.right, before.right);
    EXPECT_EQ(s.clip.top, before.top);
    EXPECT_EQ(s.clip.bottom, before.bottom);
    for (int32_t y = 240; y < 280; y++)
        for (int32_t x = 0; x < 24; x++) ASSERT_EQ(canvas.at(x, y), paper) << x << "," << y;
    EXPECT_EQ(canvas.at(24, 255), goat_colours[0][BackColour]);  // figure (-0.5, -2.5)
}

TEST(RenderGoat, BadGoatOrHeadingDrawsNothing) {
    GoatCanvas canvas;
    DrawSurface s = canvas.surface();
    Match m = match_with(0, 100, 0, Right);
    draw_goat(&s, m, 2);
    draw_goat(&s, m, -1);
    m.goats[0].heading = NoHeading;
    draw_goat(&s, m, 0);
    for (uint32_t p : canvas.pixels) ASSERT_EQ(p, paper);
}

TEST(RenderGoat, TrailColumnIsTheTrailColourTheMatchPaints) {
    for (int32_t g : { 0, 1 }) EXPECT_EQ(goat_colours[g][TrailColour], trail_colours[g]);
    EXPECT_EQ(goat_colours[0][BodyColour], 0x002D2F36u);
    EXPECT_EQ(goat_colours[1][HighlightColour], 0x0085DBFFu);
}

}  // namespace

// The raster operations on tiny buffers: exact rectangles and clipping, polygon
// interiors under the even-odd rule, unscaled and nearest-pixel scaled copies.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <vector>
#include "render/surface.h"
#include "support/canvas.h"

namespace {

// Neither value is zero, so a pixel wrongly cleared to 0 shows up as different from one that was
// left alone or inked.
constexpr uint32_t blank = 0x00010203u;
constexpr uint32_t ink = 0x00FF8000u;

// Blank unless a test says otherwise.
struct BlankCanvas : Canvas {
    // Tests that draw with small colours such as 1 and 2 pass a fill of 0, which then stands for
    // an unpainted pixel.
    BlankCanvas(int32_t w, int32_t h, uint32_t fill = blank) : Canvas(w, h, fill) {}
};

// Right and bottom are exclusive, so a rectangle of all zeros holds no pixel. The cases below use
// that as the expectation that nothing is drawn.
bool inside(Rect r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

struct RectCase {
    const char* name;
    Rect rect;
    Rect covered;  // what must be inked on a 10 x 8 canvas; the rest stays blank
};

TEST(RenderSurface, FillRectCoversExactlyItsPixelsClippedToTheSurface) {
    // The covered rectangle is the intersection with (0, 0) - (10, 8). For the one over every
    // edge, left becomes max(-3, 0) = 0 and right becomes min(14, 10) = 10. Column 10 is one past
    // the last, so a rectangle starting there inks nothing.
    const RectCase cases[] = {
        { "inside", { 2, 1, 5, 4 }, { 2, 1, 5, 4 } },
        { "single pixel", { 9, 7, 10, 8 }, { 9, 7, 10, 8 } },
        { "over every edge", { -3, -2, 14, 11 }, { 0, 0, 10, 8 } },
        { "left and top outside", { -5, -5, 1, 2 }, { 0, 0, 1, 2 } },
        { "right of the surface", { 10, 0, 12, 8 }, { 0, 0, 0, 0 } },
        { "empty width", { 4, 1, 4, 6 }, { 0, 0, 0, 0 } },
        { "inverted", { 6, 5, 3, 2 }, { 0, 0, 0, 0 } },
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh canvas, so ink from an earlier rectangle cannot hide a missing
        // pixel.
        BlankCanvas canvas(10, 8);
        DrawSurface s = canvas.surface();
        fill_rect(&s, c.rect, ink);
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 10; x++)
                ASSERT_EQ(canvas.at(x, y), inside(c.covered, x, y) ? ink : blank) << x << "," << y;
    }
}

TEST(RenderSurface, ClipRectangleLimitsDrawingUntilRestored) {
    BlankCanvas canvas(10, 8);
    DrawSurface s = canvas.surface();
    const Rect outer = save_clip(s);
    intersect_clip(&s, Rect{ 2, 2, 8, 6 });
    const Rect middle = save_clip(s);
    intersect_clip(&s, Rect{ 5, 0, 20, 4 });  // narrows to (5, 2) - (8, 4)
    fill_rect(&s, Rect{ 0, 0, 10, 8 }, ink);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 10; x++)
            ASSERT_EQ(canvas.at(x, y), inside(Rect{ 5, 2, 8, 4 }, x, y) ? ink : blank) << x << "," << y;

    // Going back one level gives (2, 2) - (8, 6) again. Of the pixels checked, (2, 2) and (7, 5)
    // are its first and last, while (1, 2) and (8, 5) lie one column outside and must still be
    // blank from the start.
    restore_clip(&s, middle);
    fill_rect(&s, Rect{ 0, 0, 10, 8 }, 7u);
    EXPECT_EQ(canvas.at(2, 2), 7u);
    EXPECT_EQ(canvas.at(7, 5), 7u);
    EXPECT_EQ(canvas.at(1, 2), blank);
    EXPECT_EQ(canvas.at(8, 5), blank);

    // The outermost clip is the whole surface, so this fill replaces both earlier colours with 9.
    // The final loop relies on that when it expects 9 everywhere.
    restore_clip(&s, outer);
    fill_rect(&s, Rect{ 0, 0, 10, 8 }, 9u);
    EXPECT_EQ(canvas.at(0, 0), 9u);
    EXPECT_EQ(canvas.at(9, 7), 9u);

    // Disjoint rectangles leave an empty clip: nothing is drawn at all.
    intersect_clip(&s, Rect{ 0, 0, 3, 3 });
    // The larger left edge is now 5 and the smaller right edge 3, so no column satisfies both. The
    // rectangle and the polygon are both tried because each operation has to honour such a clip.
    intersect_clip(&s, Rect{ 5, 5, 9, 9 });
    fill_rect(&s, Rect{ 0, 0, 10, 8 }, ink);
    Point tri[3] = { { 0, 0 }, { 10, 0 }, { 0, 8 } };
    fill_polygon(&s, tri, 3, ink);
    for (uint32_t p : canvas.pixels) ASSERT_EQ(p, 9u);
}

// Even-odd test of a pixel centre by a ray to the right, in doubled integer
// coordinates. Returns -1 when the centre lies exactly on an edge, where the
// fill convention rather than the rule decides.
int32_t centre_inside(const std::vector<Point>& poly, int32_t px, int32_t py) {
    // Doubling keeps centres whole: pixel (3, 4) has its centre at (3.5, 4.5), which becomes (7,
    // 9). Centres are then odd and vertices even, so the ray cannot pass through a vertex and
    // needs no special case for one.
    const int64_t cx = 2 * int64_t(px) + 1, cy = 2 * int64_t(py) + 1;
    bool in = false;
    for (size_t k = 0; k < poly.size(); k++) {
        const int64_t ax = 2 * int64_t(poly[k].x), ay = 2 * int64_t(poly[k].y);
        // The modulo joins the last vertex to the first, so callers list the outline without
        // repeating its start.
        const Point& q = poly[(k + 1) % poly.size()];
        const int64_t bx = 2 * int64_t(q.x), by = 2 * int64_t(q.y);
        // A cross product of zero puts the centre on the endless line through the edge; the range
        // checks then confine it to the segment itself.
        const int64_t cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        if (cross == 0 && cx >= std::min(ax, bx) && cx <= std::max(ax, bx) && cy >= std::min(ay, by) &&
            cy <= std::max(ay, by))
            return -1;
        // A horizontal edge has both ends on the same side of the ray and fails this test, so by -
        // ay is not zero in the comparison below.
        if ((ay > cy) != (by > cy)) {
            // x of the crossing > cx  <=>  (bx - ax) (cy - ay) / (by - ay) > cx - ax
            const int64_t lhs = (bx - ax) * (cy - ay), rhs = (cx - ax) * (by - ay);
            // Multiplying out the division by by - ay reverses the inequality when the edge runs
            // upwards. For the edge (8, 0) to (0, 8) and pixel (1, 1), lhs is -16 * 3 = -48 and
            // rhs is -13 * 16 = -208, so the crossing lies to the right and flips the parity.
            if (by > ay ? lhs > rhs : lhs < rhs) in = !in;
        }
    }
    return in ? 1 : 0;
}

struct PolygonCase {
    const char* name;
    std::vector<Point> vertices;
};

TEST(RenderSurface, PolygonFillsTheEvenOddInteriorByPixelCentre) {
    const PolygonCase cases[] = {
        { "triangle", { { 1, 1 }, { 17, 4 }, { 6, 13 } } },
        { "thin sliver", { { 0, 0 }, { 19, 3 }, { 0, 1 } } },
        { "concave hexagon", { { 1, 2 }, { 3, 10 }, { 9, 12 }, { 18, 9 }, { 9, 8 }, { 10, 3 } } },
        { "pentagram (centre excluded)", { { 10, 0 }, { 16, 14 }, { 2, 5 }, { 18, 5 }, { 4, 14 } } },
        { "bow tie", { { 1, 1 }, { 18, 12 }, { 18, 1 }, { 1, 12 } } },
        { "vertices beyond the surface", { { -6, -4 }, { 30, 2 }, { 5, 25 } } },
    };
    for (const PolygonCase& c : cases) {
        SCOPED_TRACE(c.name);
        BlankCanvas canvas(20, 15);
        DrawSurface s = canvas.surface();
        fill_polygon(&s, c.vertices.data(), int32_t(c.vertices.size()), ink);
        int32_t decided = 0;
        for (int32_t y = 0; y < 15; y++)
            for (int32_t x = 0; x < 20; x++) {
                const int32_t want = centre_inside(c.vertices, x, y);
                // Pixels whose centre lies on an edge are left to the convention test that follows
                // this one.
                if (want < 0) continue;
                decided++;
                ASSERT_EQ(canvas.at(x, y), want ? ink : blank) << x << "," << y;
            }
        // The canvas has 300 pixels. This floor keeps the skipped ones few, so a case cannot pass
        // by deciding hardly anything.
        EXPECT_GT(decided, 250);
    }
}

TEST(RenderSurface, PolygonEdgesFollowOneConvention) {
    // An axis-aligned rectangle as a polygon covers what fill_rect covers.
    BlankCanvas a(10, 8), b(10, 8);
    DrawSurface sa = a.surface(), sb = b.surface();
    // Vertices are pixel corners, not pixel centres: x from 2 to 7 covers columns 2 to 6, matching
    // the exclusive right edge of the rectangle.
    const Point quad[4] = { { 2, 1 }, { 7, 1 }, { 7, 6 }, { 2, 6 } };
    fill_polygon(&sa, quad, 4, ink);
    fill_rect(&sb, Rect{ 2, 1, 7, 6 }, ink);
    EXPECT_EQ(a.pixels, b.pixels);

    // Centres on the hypotenuse x + y = 7 of this triangle close the span, so
    // they stay out; two triangles sharing that edge therefore tile the square
    // without overlap or gap.
    BlankCanvas t(8, 8, 0);
    DrawSurface st = t.surface();
    // The two triangles run along the shared edge in opposite directions, so the result must not
    // depend on the direction of an edge. Pixel (3, 4) has its centre exactly on it, at 3.5 + 4.5
    // = 8, and must go to the upper triangle.
    const Point lower[3] = { { 0, 0 }, { 8, 0 }, { 0, 8 } };
    const Point upper[3] = { { 8, 0 }, { 8, 8 }, { 0, 8 } };
    fill_polygon(&st, lower, 3, 1);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++) ASSERT_EQ(t.at(x, y), x + y < 7 ? 1u : 0u) << x << "," << y;
    BlankCanvas both(8, 8, 0);
    DrawSurface sboth = both.surface();
    fill_polygon(&sboth, lower, 3, 1);
    fill_polygon(&sboth, upper, 3, 2);
    // On the shared canvas the second fill would overwrite any overlap, so the upper triangle is
    // also drawn alone. It must cover exactly x + y >= 7, the complement of what the lower one was
    // shown to cover.
    BlankCanvas upper_only(8, 8, 0);
    DrawSurface supper = upper_only.surface();
    fill_polygon(&supper, upper, 3, 2);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++) {
            ASSERT_NE(both.at(x, y), 0u) << "gap at " << x << "," << y;
            ASSERT_EQ(upper_only.at(x, y) != 0, x + y >= 7) << "overlap at " << x << "," << y;
        }
}

TEST(RenderSurface, PolygonOutsideTheSupportedVertexCountsDrawsNothing) {
    BlankCanvas canvas(10, 8);
    DrawSurface s = canvas.surface();
    // The seven points trace a 9 x 7 box, so filling it would be plain to see. Counts 2 and 7 lie
    // just outside the 3 to 6 vertices that the other tests draw.
    const Point many[7] = { { 0, 0 }, { 9, 0 }, { 9, 3 }, { 9, 7 }, { 5, 7 }, { 0, 7 }, { 0, 3 } };
    fill_polygon(&s, many, 2, ink);
    fill_polygon(&s, many, 7, ink);
    for (uint32_t p : canvas.pixels) ASSERT_EQ(p, blank);
}

TEST(RenderSurface, ClippedPolygonMatchesTheUnclippedOneInsideTheClip) {
    const Point hex[6] = { { 1, 2 }, { 3, 10 }, { 9, 12 }, { 18, 9 }, { 9, 8 }, { 10, 3 } };
    BlankCanvas full(20, 15), clipped(20, 15);
    DrawSurface sf = full.surface(), sc = clipped.surface();
    fill_polygon(&sf, hex, 6, ink);
    const Rect window = { 4, 5, 13, 11 };
    intersect_clip(&sc, window);
    // Clipping may hide pixels but must not shift the edges: inside the window, each row has to
    // start and stop where the unclipped fill does.
    fill_polygon(&sc, hex, 6, ink);
    for (int32_t y = 0; y < 15; y++)
        for (int32_t x = 0; x < 20; x++)
            ASSERT_EQ(clipped.at(x, y), inside(window, x, y) ? full.at(x, y) : blank) << x << "," << y;
}

// Source pixel (x, y) holds a word naming its own column and row.
BlankCanvas labelled_source(int32_t w, int32_t h) {
    // The column sits in the low byte and the row in the next, so pixel (3, 2) holds 0x0203.
    // Labels are unique while both sizes stay at or below 256, and none of them can equal blank,
    // which has a higher bit set.
    BlankCanvas src(w, h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) src.pixels[size_t(y) * w + x] = uint32_t(x) | uint32_t(y) << 8;
    return src;
}

// The view points into the canvas's own pixels, so the canvas must outlive it. Rows are packed,
// hence the stride equals the width.
PixelView view_of(Canvas& c) { return PixelView{ c.pixels.data(), c.width, c.height, c.width }; }

TEST(RenderSurface, CopyImagePlacesEverySourcePixelAndClips) {
    BlankCanvas src = labelled_source(4, 3);
    BlankCanvas canvas(6, 5);
    DrawSurface s = canvas.surface();
    // Target columns 3 to 5 show source columns 0 to 2, and target rows 0 and 1 show source rows 1
    // and 2; the rest of the source is cut off.
    copy_image(&s, 3, -1, view_of(src));  // hangs over the right and top edges
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 6; x++) {
            const bool covered = x >= 3 && y <= 1;
            ASSERT_EQ(canvas.at(x, y), covered ? src.at(x - 3, y + 1) : blank) << x << "," << y;
        }

    // A source narrower than its stride: only width pixels of each row are read.
    BlankCanvas wide = labelled_source(5, 2);
    BlankCanvas target(6, 5);
    DrawSurface t = target.surface();
    // With a stride of 5, the second row starts at word 5 and pixel (1, 1) is word 6. Stepping by
    // the width of 2 instead would read word 3, which carries another label.
    copy_image(&t, 0, 0, PixelView{ wide.pixels.data(), 2, 2, 5 });
    EXPECT_EQ(target.at(1, 1), wide.at(1, 1));
    EXPECT_EQ(target.at(2, 1), blank);
}

struct ScaleCase {
    int32_t source, target;
    std::vector<int32_t> picks;  // the source index each target index shows
};

TEST(RenderSurface, ScaledCopyRepeatsOrDropsWholeRowsAndColumns) {
    // Target index t shows source index (2t + 1) * source / (2 * target), rounded down, which is
    // the source pixel under the target pixel's centre. From 4 to 2 this gives 4 / 4 = 1 and 12 /
    // 4 = 3. From 2 to 7, index 3 gives exactly 14 / 14 = 1 and so already takes the second pixel.
    const ScaleCase cases[] = {
        { 3, 6, { 0, 0, 1, 1, 2, 2 } },
        { 4, 2, { 1, 3 } },
        { 3, 5, { 0, 0, 1, 2, 2 } },
        { 5, 3, { 0, 2, 4 } },
        { 4, 4, { 0, 1, 2, 3 } },
        { 2, 7, { 0, 0, 0, 1, 1, 1, 1 } },
        { 7, 1, { 3 } },
    };
    // Each column case is paired with each row case, so stretching one way while shrinking the
    // other is covered too.
    for (const ScaleCase& cols : cases)
        for (const ScaleCase& rows : cases) {
            SCOPED_TRACE(testing::Message() << cols.source << "->" << cols.target << " by " << rows.source << "->"
                                            << rows.target);
            BlankCanvas src = labelled_source(cols.source, rows.source);
            // The copy starts at (1, 1) and leaves a blank border one pixel wide, which reveals a
            // write beyond the destination on any side.
            BlankCanvas canvas(cols.target + 2, rows.target + 2);
            DrawSurface s = canvas.surface();
            copy_scaled(&s, Rect{ 1, 1, 1 + cols.target, 1 + rows.target }, view_of(src));
            for (int32_t y = 0; y < canvas.height; y++)
                for (int32_t x = 0; x < canvas.width; x++) {
                    const bool covered = x >= 1 && x <= cols.target && y >= 1 && y <= rows.target;
                    const uint32_t want =
                        covered ? src.at(cols.picks[size_t(x - 1)], rows.picks[size_t(y - 1)]) : blank;
                    ASSERT_EQ(canvas.at(x, y), want) << x << "," << y;
                }
        }
}

TEST(RenderSurface, ClippedScaledCopyShowsTheSamePixelsAsTheWholeOne) {
    BlankCanvas src = labelled_source(7, 5);
    BlankCanvas full(23, 17), part(23, 17);
    DrawSurface sf = full.surface(), sp = part.surface();
    const Rect dst = { -4, -3, 19, 14 };  // 23 x 17 from 7 x 5, partly off the surface
    copy_scaled(&sf, dst, view_of(src));
    const Rect window = { 3, 2, 11, 16 };
    intersect_clip(&sp, window);
    // The picks must still be counted from the left and top of dst, not from the clip; restarting
    // at the window's edge would show other source pixels.
    copy_scaled(&sp, dst, view_of(src));
    for (int32_t y = 0; y < 17; y++)
        for (int32_t x = 0; x < 23; x++) {
            // dst starts left of and above the surface, so its right and bottom edges are the ones
            // to test. The window reaches down to row 15, and its rows 14 and 15 must stay blank.
            const bool in_dst = x < 19 && y < 14;
            ASSERT_EQ(part.at(x, y), inside(window, x, y) && in_dst ? full.at(x, y) : blank) << x << "," << y;
        }
    // Pixel (x, y) shows column ((2 (x + 4) + 1) * 7) / 46, row ((2 (y + 3) + 1) * 5) / 34.
    EXPECT_EQ(full.at(0, 0), src.at(1, 1));
    // Column (2 * 22 + 1) * 7 / 46 = 315 / 46 rounds down to 6 and row (2 * 16 + 1) * 5 / 34 = 165
    // / 34 to 4, the last source pixel.
    EXPECT_EQ(full.at(18, 13), src.at(6, 4));
}

TEST(RenderSurface, EmptyOrMissingPiecesDrawNothing) {
    BlankCanvas canvas(6, 5);
    DrawSurface s = canvas.surface();
    BlankCanvas src = labelled_source(3, 3);
    // The three calls cover a destination of zero width, a source without pixels and a source of
    // zero width.
    copy_scaled(&s, Rect{ 2, 2, 2, 5 }, view_of(src));
    copy_scaled(&s, Rect{ 0, 0, 6, 5 }, PixelView{ nullptr, 3, 3, 3 });
    copy_image(&s, 0, 0, PixelView{ src.pixels.data(), 0, 3, 3 });
    for (uint32_t p : canvas.pixels) ASSERT_EQ(p, blank);

    // A surface without pixels has an empty clip, so drawing on it is harmless.
    DrawSurface none = make_surface(PixelView{ nullptr, 6, 5, 6 });
    fill_rect(&none, Rect{ 0, 0, 6, 5 }, ink);
    copy_image(&none, 0, 0, view_of(src));
    // The clip is checked directly as well, since with no pixels to look at the calls above can
    // only show that they return.
    EXPECT_EQ(none.clip.right - none.clip.left, 0);
}

}  // namespace

// The built-in font and draw_text: glyph bytes and bit order, the character
// mapping, one rectangle per lit run, pen advance, scale and clipping.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include "render/bitmap_text.h"
#include "support/canvas.h"

namespace {

constexpr uint32_t paper = 0x00102030u;
constexpr uint32_t ink = 0x00FFEE00u;

struct PaperCanvas : Canvas {
    PaperCanvas(int32_t w, int32_t h) : Canvas(w, h, paper) {}
};

bool font_pixel(int32_t glyph, int32_t col, int32_t row) { return (font_glyphs[glyph][row] >> (7 - col)) & 1; }

TEST(RenderText, GivenGlyphPatternsAreExact) {
    const uint8_t a[8] = { 0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00 };
    const uint8_t question[8] = { 0x3C, 0x66, 0x06, 0x0C, 0x18, 0x00, 0x18, 0x00 };
    EXPECT_EQ(memcmp(font_glyphs[1], a, 8), 0);
    EXPECT_EQ(memcmp(font_glyphs[63], question, 8), 0);
}

TEST(RenderText, LettersAndDigitsLeaveTheLastRowAndFirstColumnBlankAndNoGlyphRepeats) {
    for (int32_t g = 0; g < glyph_count; g++) {
        const bool letter_or_digit = (g >= 1 && g <= 26) || (g >= 48 && g <= 57);
        if (letter_or_digit) {
            EXPECT_EQ(font_glyphs[g][7], 0) << "glyph " << g;
            for (int32_t r = 0; r < 8; r++) EXPECT_EQ(font_glyphs[g][r] & 0x80, 0) << "glyph " << g << " row " << r;
        }
        for (int32_t other = 0; other < g; other++)
            EXPECT_NE(memcmp(font_glyphs[g], font_glyphs[other], 8), 0) << g << " repeats " << other;
    }
}

TEST(RenderText, CharactersMapToGlyphs) {
    const struct {
        int c;
        int32_t glyph;
    } cases[] = {
        { 'A', 1 },  { 'Z', 26 }, { 'a', 1 },  { 'z', 26 }, { ' ', 32 }, { '!', 33 }, { '0', 48 },  { '9', 57 },
        { '?', 63 }, { '@', 63 }, { '_', 63 }, { '{', 63 }, { '`', 63 }, { '[', 63 }, { '\t', 63 }, { 1, 63 },
        { 127, 63 }, { 200, 63 }, { 255, 63 },
    };
    for (const auto& c : cases) EXPECT_EQ(glyph_index(uint8_t(c.c)), c.glyph) << "character " << c.c;
}

TEST(RenderText, GlyphPixelsLandInBitOrderAtAnyScale) {
    for (int32_t scale : { 1, 2, 3, 6 }) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        PaperCanvas canvas(8 * scale + 5, 8 * scale + 4);
        DrawSurface s = canvas.surface();
        draw_text(&s, 3, 2, scale, ink, "A");
        for (int32_t y = 0; y < canvas.height; y++)
            for (int32_t x = 0; x < canvas.width; x++) {
                const int32_t col = (x - 3) / scale, row = (y - 2) / scale;
                const bool in_cell = x >= 3 && y >= 2 && col < 8 && row < 8;
                ASSERT_EQ(canvas.at(x, y), in_cell && font_pixel(1, col, row) ? ink : paper) << x << "," << y;
            }
    }
}

TEST(RenderText, OneRectanglePerLitRun) {
    const struct {
        const char* text;
        int32_t fills;
    } cases[] = {
        { "", 0 },
        { " ", 0 },
        { "-", 1 },     // one run of six
        { "#", 12 },    // five rows of two runs, two full rows of one
        { "A", 11 },    // 1 + 1 + 2 + 1 + 2 + 2 + 2
        { "--", 2 },
        { "@_", 14 },   // two question marks of seven runs each
    };
    for (const auto& c : cases) {
        PaperCanvas canvas(40, 10);
        DrawSurface s = canvas.surface();
        EXPECT_EQ(draw_text(&s, 0, 0, 1, ink, c.text), c.fills) << '"' << c.text << '"';
    }
    // The full rows of '#' are each one fill eight cells wide.
    PaperCanvas canvas(20, 16);
    DrawSurface s = canvas.surface();
    draw_text(&s, 2, 0, 2, ink, "#");
    for (int32_t x = 0; x < 20; x++) {
        EXPECT_EQ(canvas.at(x, 4), x >= 2 && x < 18 ? ink : paper) << x;
        EXPECT_EQ(canvas.at(x, 9), x >= 2 && x < 18 ? ink : paper) << x;
    }
}

TEST(RenderText, LowerCaseDrawsAsCapitalsAndUnknownsAsQuestionMarks) {
    const struct {
        const char* text;
        const char* drawn_as;
    } cases[] = {
        { "wimbo dash 0123", "WIMBO DASH 0123" },
        { "Enemy Goat", "ENEMY GOAT" },
        { "@_{\t~", "?????" },
        { "a[b", "A?B" },
    };
    for (const auto& c : cases) {
        PaperCanvas a(8 * 16 * 2, 16), b(8 * 16 * 2, 16);
        DrawSurface sa = a.surface(), sb = b.surface();
        draw_text(&sa, 0, 0, 2, ink, c.text);
        draw_text(&sb, 0, 0, 2, ink, c.drawn_as);
        EXPECT_EQ(a.pixels, b.pixels) << '"' << c.text << '"';
    }
}

TEST(RenderText, PenAdvancesOneCellPerCharacterWhateverItIs) {
    PaperCanvas a(80, 8), b(80, 8);
    DrawSurface sa = a.surface(), sb = b.surface();
    draw_text(&sa, 1, 0, 1, ink, "\t @A");  // tab, blank and at sign each take one cell
    draw_text(&sb, 1, 0, 1, ink, "? ?A");
    EXPECT_EQ(a.pixels, b.pixels);
    // The 'A' in the fourth cell starts at 1 + 3 * 8; its top run is columns 3 and 4.
    EXPECT_EQ(a.at(1 + 24 + 3, 0), ink);
    EXPECT_EQ(a.at(1 + 24 + 2, 0), paper);
}

TEST(RenderText, ScaleZeroAndEmptyTextDrawNothing) {
    PaperCanvas canvas(40, 10);
    DrawSurface s = canvas.surface();
    draw_text(&s, 5, 1, 0, ink, "WIMBO");
    draw_text(&s, 5, 1, 2, ink, "");
    draw_text(&s, 5, 1, 2, ink, nullptr);
    for (uint32_t p : canvas.pixels) ASSERT_EQ(p, paper);
}

TEST(RenderText, TextOverTheEdgesIsClippedNotWrapped) {
    // "AA" started 5 pixels left of a 12-pixel-wide surface: column x of the
    // surface shows text column x + 5, and nothing wraps to the right side.
    PaperCanvas wide(40, 8), clipped(12, 6);
    DrawSurface sw = wide.surface(), sc = clipped.surface();
    draw_text(&sw, 0, 0, 1, ink, "AA");
    draw_text(&sc, -5, -2, 1, ink, "AA");
    for (int32_t y = 0; y < 6; y++)
        for (int32_t x = 0; x < 12; x++) ASSERT_EQ(clipped.at(x, y), wide.at(x + 5, y + 2)) << x << "," << y;
}

}  // namespace

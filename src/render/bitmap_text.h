// Bitmap text: the built-in 8x8 font of 64 glyphs and draw_text, which draws
// every piece of text in the window with one rectangle per lit run of a glyph row.
#pragma once
#include <cstdint>
#include "render/surface.h"

constexpr int32_t glyph_count = 64;
constexpr int32_t glyph_rows = 8;

// 64 glyphs of 8 rows, row 0 on top; bit 7 of a row is its leftmost pixel.
// Index 1..26 are A..Z, index 32..63 the characters with those codes.
extern const uint8_t font_glyphs[glyph_count][glyph_rows];

// The glyph a byte is drawn with: lower case as capitals, anything outside the
// font (the at sign included) as the question mark, 63.
int32_t glyph_index(uint8_t c);

// Draws text (terminated; null draws nothing) with its top-left corner at (x, y),
// each font pixel a scale x scale square in colour; the pen advances 8 * scale
// per character. Returns how many rectangles it filled (clipped ones included).
int32_t draw_text(DrawSurface* s, int32_t x, int32_t y, int32_t scale, uint32_t colour, const char* text);
// Characters in a terminated text.
int32_t text_length(const char* text);
// The rectangle draw_text at (x, y) with this scale can fill for the text.
Rect text_box(int32_t x, int32_t y, int32_t scale, const char* text);

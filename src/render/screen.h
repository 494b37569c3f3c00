// The whole window's picture: the layout composed off-screen in the ScreenBuffer
// from the match (present.h shows it in a client area of any size).
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"
#include "render/scenery.h"
#include "render/screen_layout.h"
#include "render/surface.h"

// The layout's client_width x client_height pixels, 0x00RRGGBB, rows without gaps.
// pixels is null until create_screen_buffer succeeds.
struct ScreenBuffer {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
};

// Colours of the layout, 0x00RRGGBB.
constexpr uint32_t background_colour = rgb(25, 23, 38);
constexpr uint32_t credits_colour = rgb(185, 170, 200);
constexpr uint32_t title_shadow_colour = rgb(88, 50, 105);
constexpr uint32_t teal_colour = rgb(116, 232, 221);   // title first word, STAGE, left legend
constexpr uint32_t amber_colour = rgb(255, 208, 116);  // title second word, TIME, Won
constexpr uint32_t rose_colour = rgb(255, 147, 171);   // SCORE, Lost
constexpr uint32_t panel_box_colour = rgb(37, 35, 54);
constexpr uint32_t panel_value_colour = rgb(255, 247, 222);
constexpr uint32_t arena_frame_colour = rgb(176, 141, 92);
constexpr uint32_t right_legend_colour = rgb(146, 185, 255);
constexpr uint32_t help_line_colour = rgb(194, 180, 215);
constexpr uint32_t banner_box_colour = rgb(31, 26, 46);
constexpr uint32_t banner_hint_colour = rgb(244, 233, 252);

// What the banner says in a state; title is null for Running (no banner).
struct StateBanner {
    const char* title;
    uint32_t colour;
    const char* hint;
};

// The three panel values as shown: stage, score, playing time.
struct PanelValues {
    char text[panel_count][32];
};

// Takes the buffer's memory for the arena's layout size. False (and no memory
// held) when the allocation fails.
bool create_screen_buffer(ScreenBuffer* b, const Arena& a);
// Gives the memory back; safe on a buffer that holds none.
void free_screen_buffer(ScreenBuffer* b);
// The buffer as a pixel view.
PixelView screen_view(const ScreenBuffer& b);

// The banner of a MatchState; any value that is no state shows like Ready.
StateBanner state_banner(MatchState state);
// Whole playing seconds of the stage: trunc(steps / steps_per_second), 0 when
// that is not a number and held at the largest 32-bit value when beyond it.
uint32_t stage_seconds(const Match& m);

// Draws one panel: box, accent bar, caption and value centred in it.
void draw_panel(DrawSurface* s, int32_t x, int32_t w, uint32_t accent, const char* caption, const char* value);
// The panel values of a match, formatted as the panels show them.
void format_panel_values(const Match& m, PanelValues* values);
// Recomposes the whole layout into the buffer from the match and the arena image.
// Does nothing when the buffer has no memory or is not the arena's layout size.
void compose_screen(const Arena& a, const Match& m, const Scenery& scenery, ScreenBuffer* b);
// The same, for the pixels inside part only, with the arena's layout l: they come
// out exactly as a whole compose_screen would leave them; the rest of the buffer
// is left alone.
void compose_screen_part(const ScreenLayout& l, const Arena& a, const Match& m, const Scenery& scenery,
                         ScreenBuffer* b, Rect part);

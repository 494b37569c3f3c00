// Composition of the window layout: title, credits, panels, framed arena with
// the goats, legends, help line, state banner.
#include "render/screen.h"
#include <cstdio>
#include <cstdlib>
#include "render/bitmap_text.h"
#include "render/goat_figure.h"

namespace {

constexpr StateBanner state_banners[6] = {
    { "READY?", teal_colour, "ENTER OR BUTTON 1 TO START" },
    { nullptr, 0, nullptr },
    { "PAUSED", teal_colour, "P, ENTER OR BUTTON 1 TO RESUME" },
    { "YOU WIN", amber_colour, "ENTER OR BUTTON 1 FOR NEXT STAGE" },
    { "YOU LOSE", rose_colour, "ENTER OR BUTTON 1 TO REPLAY STAGE" },
    { "DRAW", teal_colour, "ENTER OR BUTTON 1 TO REPLAY STAGE" },
};

// Fills outer except inner (inner lies inside outer) with four rectangles.
void fill_ring(DrawSurface* s, Rect outer, Rect inner, uint32_t colour) {
    fill_rect(s, Rect{ outer.left, outer.top, outer.right, inner.top }, colour);
    fill_rect(s, Rect{ outer.left, inner.top, inner.left, inner.bottom }, colour);
    fill_rect(s, Rect{ inner.right, inner.top, outer.right, inner.bottom }, colour);
    fill_rect(s, Rect{ outer.left, inner.bottom, outer.right, outer.bottom }, colour);
}

// Whether any pixel of r lies inside the clip: an element wholly outside it
// would draw nothing, so a partial compose skips it.
bool touches(const DrawSurface& s, Rect r) {
    return r.left < s.clip.right && s.clip.left < r.right && r.top < s.clip.bottom && s.clip.top < r.bottom;
}

// draw_text, skipped when the text lies outside the clip.
void draw_text_if_seen(DrawSurface* s, int32_t x, int32_t y, int32_t scale, uint32_t colour, const char* text) {
    if (touches(*s, text_box(x, y, scale, text))) draw_text(s, x, y, scale, colour, text);
}

void draw_title(DrawSurface* s, const ScreenLayout& l) {
    const char title[] = "WIMBO DASH";
    const int32_t scale = l.title_scale;
    for (int32_t i = 0; i < 10; i++) {
        // Each character is drawn alone so that its shadow falls under it but
        // over the character before.
        const char one[2] = { title[i], 0 };
        const int32_t x = l.title.x + 8 * scale * i;
        draw_text_if_seen(s, x + 3, l.title.y + 4, scale, title_shadow_colour, one);
        draw_text_if_seen(s, x, l.title.y, scale, i < 5 ? teal_colour : amber_colour, one);
    }
}

void draw_banner(DrawSurface* s, const ScreenLayout& l, MatchState state) {
    const StateBanner banner = state_banner(state);
    const Rect box = l.banner;
    if (!banner.title || !touches(*s, box)) return;
    fill_rect(s, box, banner_box_colour);
    fill_rect(s, banner_accent_box(box), banner.colour);
    const Point title = banner_title_at(box, text_length(banner.title));
    const Point hint = banner_hint_at(box, text_length(banner.hint));
    draw_text(s, title.x, title.y, 4, banner.colour, banner.title);
    draw_text(s, hint.x, hint.y, 2, banner_hint_colour, banner.hint);
}

}  // namespace

bool create_screen_buffer(ScreenBuffer* b, const Arena& a) {
    const ScreenLayout l = screen_layout(a);
    const size_t count = static_cast<size_t>(l.client_width) * static_cast<size_t>(l.client_height);
    b->pixels = static_cast<uint32_t*>(malloc(count * sizeof(uint32_t)));
    if (!b->pixels) {
        b->width = b->height = 0;
        return false;
    }
    b->width = l.client_width;
    b->height = l.client_height;
    return true;
}

void free_screen_buffer(ScreenBuffer* b) {
    free(b->pixels);
    b->pixels = nullptr;
    b->width = b->height = 0;
}

PixelView screen_view(const ScreenBuffer& b) { return PixelView{ b.pixels, b.width, b.height, b.width }; }

StateBanner state_banner(MatchState state) { return state_banners[state <= Drawn ? state : Ready]; }

uint32_t stage_seconds(const Match& m) {
    const double seconds = static_cast<double>(m.steps) / m.steps_per_second;
    // NOTE: a record never reset has steps_per_second 0, giving NaN or infinity,
    // whose conversion to an integer would be undefined.
    if (!(seconds >= 0.0)) return 0;
    if (seconds >= 4294967296.0) return UINT32_MAX;
    return static_cast<uint32_t>(seconds);
}

void draw_panel(DrawSurface* s, int32_t x, int32_t w, uint32_t accent, const char* caption, const char* value) {
    const Rect box = panel_box(x, w);
    const Rect caption_box = panel_caption_box(x, w, caption);
    const Rect value_box = panel_value_box(x, w, value);
    if (!touches(*s, box) && !touches(*s, caption_box) && !touches(*s, value_box)) return;
    fill_rect(s, box, panel_box_colour);
    fill_rect(s, panel_accent_box(box), accent);
    draw_text_if_seen(s, caption_box.left, caption_box.top, 2, accent, caption);
    const int32_t vn = text_length(value);
    if (vn == 0) return;
    draw_text_if_seen(s, value_box.left, value_box.top, panel_value_scale(w, vn), panel_value_colour, value);
}

void format_panel_values(const Match& m, PanelValues* values) {
    snprintf(values->text[0], sizeof values->text[0], "%02d", m.stage);
    snprintf(values->text[1], sizeof values->text[1], "%06llu", static_cast<unsigned long long>(m.score));
    const uint32_t seconds = stage_seconds(m);
    snprintf(values->text[2], sizeof values->text[2], "%02u:%02u", seconds / 60, seconds % 60);
}

namespace {

// Draws the layout, in its order, into whatever the surface's clip lets through.
void compose_layout(DrawSurface& s, const ScreenLayout& l, const Arena& a, const Match& m, const Scenery& scenery) {
    // NOTE: the frame covers its whole rectangle and the arena image all of the
    // frame but a 3-pixel band, so neither layer is painted where the next one
    // lands: same pixels as painting each in full, at less than half the memory
    // traffic of a paint.
    fill_ring(&s, Rect{ 0, 0, l.client_width, l.client_height }, l.frame, background_colour);
    draw_text_if_seen(&s, l.credits.x, l.credits.y, 2, credits_colour, "BY THE DASH CREW");
    draw_title(&s, l);

    PanelValues values;
    format_panel_values(m, &values);
    const int32_t pw = l.panel_width;
    draw_panel(&s, l.panel_left[0], pw, teal_colour, "STAGE", values.text[0]);
    draw_panel(&s, l.panel_left[1], pw, rose_colour, "SCORE", values.text[1]);
    draw_panel(&s, l.panel_left[2], pw, amber_colour, "TIME", values.text[2]);

    if (!touches(s, l.frame)) {
        // Neither the arena nor the goats, which it clips, can show.
    } else if (scenery.image.pixels) {
        fill_ring(&s, l.frame, l.arena, arena_frame_colour);
        const PixelView image = { scenery.image.pixels, l.arena.right - l.arena.left, l.arena.bottom - l.arena.top,
                                  a.stride };
        copy_image(&s, l.arena.left, l.arena.top, image);
    } else {
        fill_rect(&s, l.frame, arena_frame_colour);
    }
    const Rect saved = save_clip(s);
    intersect_clip(&s, l.arena);
    draw_goat(&s, m, player_goat);
    draw_goat(&s, m, enemy_goat);
    restore_clip(&s, saved);

    draw_text_if_seen(&s, l.left_legend.x, l.left_legend.y, 2, teal_colour, "DARK GRAY: YOUR GOAT");
    draw_text_if_seen(&s, l.right_legend.x, l.right_legend.y, 2, right_legend_colour, "BLUE: ENEMY GOAT");
    draw_text_if_seen(&s, l.help_line.x, l.help_line.y, l.help_line_scale, help_line_colour,
                      "ARROWS/STICK TURN   P PAUSE   ESC QUIT");

    draw_banner(&s, l, m.state);
}

bool fits_layout(const ScreenLayout& l, const ScreenBuffer& b) {
    return b.pixels && b.width == l.client_width && b.height == l.client_height;
}

}  // namespace

void compose_screen(const Arena& a, const Match& m, const Scenery& scenery, ScreenBuffer* b) {
    const ScreenLayout l = screen_layout(a);
    if (!fits_layout(l, *b)) return;
    DrawSurface s = make_surface(screen_view(*b));
    compose_layout(s, l, a, m, scenery);
}

void compose_screen_part(const ScreenLayout& l, const Arena& a, const Match& m, const Scenery& scenery,
                         ScreenBuffer* b, Rect part) {
    if (!fits_layout(l, *b)) return;
    DrawSurface s = make_surface(screen_view(*b));
    intersect_clip(&s, part);
    if (s.clip.left >= s.clip.right || s.clip.top >= s.clip.bottom) return;
    compose_layout(s, l, a, m, scenery);
}

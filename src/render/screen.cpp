// Composition of the window layout (title, credits, panels, framed arena with
// the goats, legends, help line, state banner) and its presentation.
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

int32_t text_length(const char* text) {
    int32_t n = 0;
    while (text[n]) n++;
    return n;
}

// Fills outer except inner (inner lies inside outer) with four rectangles.
void fill_ring(DrawSurface* s, Rect outer, Rect inner, uint32_t colour) {
    fill_rect(s, Rect{ outer.left, outer.top, outer.right, inner.top }, colour);
    fill_rect(s, Rect{ outer.left, inner.top, inner.left, inner.bottom }, colour);
    fill_rect(s, Rect{ inner.right, inner.top, outer.right, inner.bottom }, colour);
    fill_rect(s, Rect{ outer.left, inner.bottom, outer.right, outer.bottom }, colour);
}

Rect text_box(int32_t x, int32_t y, int32_t scale, const char* text) {
    return Rect{ x, y, x + 8 * scale * text_length(text), y + 8 * scale };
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

void draw_title(DrawSurface* s, int32_t cw, int32_t w) {
    const char title[] = "WIMBO DASH";
    const int32_t scale = w >= 800 ? 6 : 5;
    const int32_t x0 = (cw - 80 * scale) / 2;
    for (int32_t i = 0; i < 10; i++) {
        // Each character is drawn alone so that its shadow falls under it but
        // over the character before.
        const char one[2] = { title[i], 0 };
        const int32_t x = x0 + 8 * scale * i;
        draw_text_if_seen(s, x + 3, 16, scale, title_shadow_colour, one);
        draw_text_if_seen(s, x, 12, scale, i < 5 ? teal_colour : amber_colour, one);
    }
}

void draw_banner(DrawSurface* s, const Arena& a, uint32_t state) {
    const StateBanner banner = state_banner(state);
    const Rect box = state_banner_box(a);
    if (!banner.title || !touches(*s, box)) return;
    const int32_t cx = a.client_width / 2;
    const int32_t my = a.height / 2;
    fill_rect(s, box, banner_box_colour);
    fill_rect(s, Rect{ box.left, box.top, box.right, box.top + 3 }, banner.colour);
    draw_text(s, cx - 16 * text_length(banner.title), my + 126, 4, banner.colour, banner.title);
    draw_text(s, cx - 8 * text_length(banner.hint), my + 172, 2, banner_hint_colour, banner.hint);
}

}  // namespace

bool create_screen_buffer(ScreenBuffer* b, const Arena& a) {
    const size_t count = static_cast<size_t>(a.client_width) * static_cast<size_t>(a.client_height);
    b->pixels = static_cast<uint32_t*>(malloc(count * sizeof(uint32_t)));
    if (!b->pixels) {
        b->width = b->height = 0;
        return false;
    }
    b->width = a.client_width;
    b->height = a.client_height;
    return true;
}

void free_screen_buffer(ScreenBuffer* b) {
    free(b->pixels);
    b->pixels = nullptr;
    b->width = b->height = 0;
}

PixelView screen_view(const ScreenBuffer& b) { return PixelView{ b.pixels, b.width, b.height, b.width }; }

StateBanner state_banner(uint32_t state) { return state_banners[state <= Drawn ? state : Ready]; }

uint32_t stage_seconds(const Match& m) {
    const double seconds = static_cast<double>(m.steps) / m.steps_per_second;
    // NOTE: a record never reset has steps_per_second 0, giving NaN or infinity,
    // whose conversion to an integer would be undefined.
    if (!(seconds >= 0.0)) return 0;
    if (seconds >= 4294967296.0) return UINT32_MAX;
    return static_cast<uint32_t>(seconds);
}

LayoutFit fit_layout(int32_t cw, int32_t ch, int32_t lw, int32_t lh) {
    const int64_t fit_w = static_cast<int64_t>(ch) * lw / lh;
    if (cw >= fit_w) {
        const int32_t w = static_cast<int32_t>(fit_w);
        return LayoutFit{ (cw - w) / 2, 0, w, ch };
    }
    const int32_t fit_h = static_cast<int32_t>(static_cast<int64_t>(cw) * lh / lw);
    return LayoutFit{ 0, (ch - fit_h) / 2, cw, fit_h };
}

namespace {

// The scale of a value's text in a panel w wide: the largest up to 3 at which it fits.
int32_t panel_value_scale(int32_t w, int32_t n) {
    const int32_t fit = w / (8 * n);
    return fit < 3 ? fit : 3;
}

}  // namespace

Rect state_banner_box(const Arena& a) {
    const int32_t cx = a.client_width / 2;
    const int32_t my = a.height / 2;
    return Rect{ cx - 286, my + 113, cx + 286, my + 203 };
}

int32_t panel_width(const Arena& a) { return (a.width - 20) / 3; }
int32_t panel_left(const Arena& a, int32_t i) { return 24 + i * (panel_width(a) + 10); }

Rect panel_value_box(int32_t x, int32_t w, const char* value) {
    const int32_t n = text_length(value);
    if (n == 0) return Rect{ x, 119, x, 119 };
    const int32_t v = panel_value_scale(w, n);
    return text_box(x + w / 2 - 4 * n * v, 119, v, value);
}

void draw_panel(DrawSurface* s, int32_t x, int32_t w, uint32_t accent, const char* caption, const char* value) {
    const int32_t cn = text_length(caption);
    const Rect caption_box = text_box(x + w / 2 - 8 * cn, 98, 2, caption);
    const Rect value_box = panel_value_box(x, w, value);
    if (!touches(*s, Rect{ x, 91, x + w, 147 }) && !touches(*s, caption_box) && !touches(*s, value_box)) return;
    fill_rect(s, Rect{ x, 91, x + w, 147 }, panel_box_colour);
    fill_rect(s, Rect{ x, 91, x + w, 93 }, accent);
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
void compose_layout(DrawSurface& s, const Arena& a, const Match& m, const Scenery& scenery) {
    const int32_t cw = a.client_width, ch = a.client_height;
    const int32_t w = a.width, h = a.height;

    // NOTE: the frame covers its whole rectangle and the arena image all of the
    // frame but a 3-pixel band, so neither layer is painted where the next one
    // lands: same pixels as painting each in full, at less than half the memory
    // traffic of a paint.
    const Rect frame = { 21, 155, w + 28, h + 162 };
    const Rect picture = arena_layout_rect(a);
    fill_ring(&s, Rect{ 0, 0, cw, ch }, frame, background_colour);
    draw_text_if_seen(&s, cw / 2 - 128, 65, 2, credits_colour, "BY THE DASH CREW");
    draw_title(&s, cw, w);

    PanelValues values;
    format_panel_values(m, &values);
    const int32_t pw = panel_width(a);
    draw_panel(&s, panel_left(a, 0), pw, teal_colour, "STAGE", values.text[0]);
    draw_panel(&s, panel_left(a, 1), pw, rose_colour, "SCORE", values.text[1]);
    draw_panel(&s, panel_left(a, 2), pw, amber_colour, "TIME", values.text[2]);

    if (!touches(s, frame)) {
        // Neither the arena nor the goats, which it clips, can show.
    } else if (scenery.image.pixels) {
        fill_ring(&s, frame, picture, arena_frame_colour);
        copy_image(&s, picture.left, picture.top, PixelView{ scenery.image.pixels, w + 1, h + 1, a.stride });
    } else {
        fill_rect(&s, frame, arena_frame_colour);
    }
    const Rect saved = save_clip(s);
    intersect_clip(&s, picture);
    draw_goat(&s, m, player_goat);
    draw_goat(&s, m, enemy_goat);
    restore_clip(&s, saved);

    draw_text_if_seen(&s, 24, h + 175, 2, teal_colour, "DARK GRAY: YOUR GOAT");
    draw_text_if_seen(&s, cw - 280, h + 175, 2, right_legend_colour, "BLUE: ENEMY GOAT");
    const char help[] = "ARROWS/STICK TURN   P PAUSE   ESC QUIT";
    if (w >= 800)
        draw_text_if_seen(&s, cw / 2 - 304, h + 207, 2, help_line_colour, help);
    else
        draw_text_if_seen(&s, cw / 2 - 152, h + 207, 1, help_line_colour, help);

    draw_banner(&s, a, m.state);
}

bool fits_layout(const Arena& a, const ScreenBuffer& b) {
    return b.pixels && b.width == a.client_width && b.height == a.client_height;
}

}  // namespace

void compose_screen(const Arena& a, const Match& m, const Scenery& scenery, ScreenBuffer* b) {
    if (!fits_layout(a, *b)) return;
    DrawSurface s = make_surface(screen_view(*b));
    compose_layout(s, a, m, scenery);
}

void compose_screen_part(const Arena& a, const Match& m, const Scenery& scenery, ScreenBuffer* b, Rect part) {
    if (!fits_layout(a, *b)) return;
    DrawSurface s = make_surface(screen_view(*b));
    intersect_clip(&s, part);
    if (s.clip.left >= s.clip.right || s.clip.top >= s.clip.bottom) return;
    compose_layout(s, a, m, scenery);
}

namespace {

void present_into(const ScreenBuffer& b, DrawSurface& s, int32_t cw, int32_t ch) {
    const LayoutFit f = fit_layout(cw, ch, b.width, b.height);
    if (f.oy == 0 && f.dh == ch) {
        if (f.dw != cw) {
            fill_rect(&s, Rect{ 0, 0, f.ox, ch }, background_colour);
            fill_rect(&s, Rect{ f.ox + f.dw, 0, cw, ch }, background_colour);
        }
    } else {
        fill_rect(&s, Rect{ 0, 0, cw, f.oy }, background_colour);
        fill_rect(&s, Rect{ 0, f.oy + f.dh, cw, ch }, background_colour);
    }
    const PixelView src = screen_view(b);
    if (f.dw == b.width && f.dh == b.height)
        copy_image(&s, f.ox, f.oy, src);
    else
        copy_scaled(&s, Rect{ f.ox, f.oy, f.ox + f.dw, f.oy + f.dh }, src);
}

}  // namespace

void present_screen(const ScreenBuffer& b, PixelView client) {
    present_screen_part(b, client, Rect{ 0, 0, client.width, client.height });
}

void present_screen_part(const ScreenBuffer& b, PixelView client, Rect part) {
    if (!b.pixels || b.width <= 0 || b.height <= 0) return;
    DrawSurface s = make_surface(client);
    if (s.clip.right <= 0 || s.clip.bottom <= 0) return;
    // The scaled copy works each pixel out from its own position, so a part
    // comes out exactly as in a whole presentation.
    intersect_clip(&s, part);
    if (s.clip.left >= s.clip.right || s.clip.top >= s.clip.bottom) return;
    present_into(b, s, client.width, client.height);
}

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

void draw_title(DrawSurface* s, int32_t cw, int32_t w) {
    const char title[] = "WIMBO DASH";
    const int32_t scale = w >= 800 ? 6 : 5;
    const int32_t x0 = (cw - 80 * scale) / 2;
    for (int32_t i = 0; i < 10; i++) {
        // Each character is drawn alone so that its shadow falls under it but
        // over the character before.
        const char one[2] = { title[i], 0 };
        const int32_t x = x0 + 8 * scale * i;
        draw_text(s, x + 3, 16, scale, title_shadow_colour, one);
        draw_text(s, x, 12, scale, i < 5 ? teal_colour : amber_colour, one);
    }
}

void draw_banner(DrawSurface* s, const Arena& a, uint32_t state) {
    const StateBanner banner = state_banner(state);
    if (!banner.title) return;
    const int32_t cx = a.client_width / 2;
    const int32_t my = a.height / 2;
    fill_rect(s, Rect{ cx - 286, my + 113, cx + 286, my + 203 }, banner_box_colour);
    fill_rect(s, Rect{ cx - 286, my + 113, cx + 286, my + 116 }, banner.colour);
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

void draw_panel(DrawSurface* s, int32_t x, int32_t w, uint32_t accent, const char* caption, const char* value) {
    fill_rect(s, Rect{ x, 91, x + w, 147 }, panel_box_colour);
    fill_rect(s, Rect{ x, 91, x + w, 93 }, accent);
    const int32_t cn = text_length(caption);
    draw_text(s, x + w / 2 - 8 * cn, 98, 2, accent, caption);
    const int32_t vn = text_length(value);
    if (vn == 0) return;
    const int32_t fit = w / (8 * vn);
    const int32_t v = fit < 3 ? fit : 3;
    draw_text(s, x + w / 2 - 4 * vn * v, 119, v, panel_value_colour, value);
}

void compose_screen(const Arena& a, const Match& m, const Scenery& scenery, ScreenBuffer* b) {
    if (!b->pixels || b->width != a.client_width || b->height != a.client_height) return;
    DrawSurface s = make_surface(screen_view(*b));
    const int32_t cw = a.client_width, ch = a.client_height;
    const int32_t w = a.width, h = a.height;

    // NOTE: the frame covers its whole rectangle and the arena image all of the
    // frame but a 3-pixel band, so neither layer is painted where the next one
    // lands: same pixels as painting each in full, at less than half the memory
    // traffic of a paint.
    const Rect frame = { 21, 155, w + 28, h + 162 };
    const Rect picture = { 24, 158, w + 25, h + 159 };
    fill_ring(&s, Rect{ 0, 0, cw, ch }, frame, background_colour);
    draw_text(&s, cw / 2 - 128, 65, 2, credits_colour, "BY THE DASH CREW");
    draw_title(&s, cw, w);

    char value[32];
    const int32_t pw = (w - 20) / 3;
    snprintf(value, sizeof value, "%02d", m.stage);
    draw_panel(&s, 24, pw, teal_colour, "STAGE", value);
    snprintf(value, sizeof value, "%06llu", static_cast<unsigned long long>(m.score));
    draw_panel(&s, pw + 34, pw, rose_colour, "SCORE", value);
    const uint32_t seconds = stage_seconds(m);
    snprintf(value, sizeof value, "%02u:%02u", seconds / 60, seconds % 60);
    draw_panel(&s, 2 * pw + 44, pw, amber_colour, "TIME", value);

    if (scenery.image.pixels) {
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

    draw_text(&s, 24, h + 175, 2, teal_colour, "DARK GRAY: YOUR GOAT");
    draw_text(&s, cw - 280, h + 175, 2, right_legend_colour, "BLUE: ENEMY GOAT");
    const char help[] = "ARROWS/STICK TURN   P PAUSE   ESC QUIT";
    if (w >= 800)
        draw_text(&s, cw / 2 - 304, h + 207, 2, help_line_colour, help);
    else
        draw_text(&s, cw / 2 - 152, h + 207, 1, help_line_colour, help);

    draw_banner(&s, a, m.state);
}

void present_screen(const ScreenBuffer& b, PixelView client) {
    if (!b.pixels || b.width <= 0 || b.height <= 0) return;
    DrawSurface s = make_surface(client);
    if (s.clip.right <= 0 || s.clip.bottom <= 0) return;
    const int32_t cw = client.width, ch = client.height;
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

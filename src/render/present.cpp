// Fitting the layout to the client area and presenting it there, whole or a
// part at a time: a part's pixels come out exactly as in a whole presentation.
#include "render/present.h"

namespace {

// Smallest integer >= n / q for q > 0 and any sign of n.
int64_t ceil_div(int64_t n, int64_t q) { return n >= 0 ? (n + q - 1) / q : -((-n) / q); }

// Client columns [first, end) of a scaled copy of a span s wide into d pixels
// whose source column lies in [from, to): pixel i samples (2i + 1) s / 2d.
void scaled_span(int32_t from, int32_t to, int32_t s, int32_t d, int32_t* first, int32_t* end) {
    int64_t f = ceil_div(2 * static_cast<int64_t>(d) * from - s, 2 * static_cast<int64_t>(s));
    int64_t e = ceil_div(2 * static_cast<int64_t>(d) * to - s, 2 * static_cast<int64_t>(s));
    if (f < 0) f = 0;
    if (e > d) e = d;
    if (e < f) e = f;
    *first = static_cast<int32_t>(f);
    *end = static_cast<int32_t>(e);
}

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

LayoutFit fit_layout(int32_t cw, int32_t ch, int32_t lw, int32_t lh) {
    const int64_t fit_w = static_cast<int64_t>(ch) * lw / lh;
    if (cw >= fit_w) {
        const int32_t w = static_cast<int32_t>(fit_w);
        return LayoutFit{ (cw - w) / 2, 0, w, ch };
    }
    const int32_t fit_h = static_cast<int32_t>(static_cast<int64_t>(cw) * lh / lw);
    return LayoutFit{ 0, (ch - fit_h) / 2, cw, fit_h };
}

Rect layout_rect_in_client(Rect r, int32_t lw, int32_t lh, int32_t cw, int32_t ch) {
    if (lw <= 0 || lh <= 0 || cw <= 0 || ch <= 0) return Rect{ 0, 0, 0, 0 };
    r = intersection(r, Rect{ 0, 0, lw, lh });
    if (is_empty(r)) return r;
    const LayoutFit f = fit_layout(cw, ch, lw, lh);
    if (f.dw == lw && f.dh == lh) return Rect{ f.ox + r.left, f.oy + r.top, f.ox + r.right, f.oy + r.bottom };
    Rect c;
    scaled_span(r.left, r.right, lw, f.dw, &c.left, &c.right);
    scaled_span(r.top, r.bottom, lh, f.dh, &c.top, &c.bottom);
    return Rect{ f.ox + c.left, f.oy + c.top, f.ox + c.right, f.oy + c.bottom };
}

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

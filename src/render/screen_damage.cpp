// The damage record: rectangles merged as they come in, the match compared with
// what the last paint showed, and the partial compose and present of a paint.
#include "render/screen_damage.h"
#include <cstring>
#include "render/goat_figure.h"

namespace {

bool is_empty(Rect r) { return r.left >= r.right || r.top >= r.bottom; }

int64_t area(Rect r) { return static_cast<int64_t>(r.right - r.left) * (r.bottom - r.top); }

Rect bounding(Rect a, Rect b) {
    return Rect{ a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                 a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom };
}

Rect intersection(Rect a, Rect b) {
    Rect r = { a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
               a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom };
    return is_empty(r) ? Rect{ 0, 0, 0, 0 } : r;
}

bool same_goat(const Goat& a, const Goat& b) { return a.x == b.x && a.y == b.y && a.heading == b.heading; }

// The goats are drawn clipped to the arena image.
void damage_goat(ScreenDamage* d, const ScreenLayout& l, const Goat& g) {
    damage_rect(d, intersection(goat_figure_box(g.x, g.y, g.heading), l.arena));
}

// Adds what differs between the match and what the last paint showed.
void damage_changes(ScreenDamage* d, const ScreenLayout& l, const Match& m, const PanelValues& panels) {
    const ShownMatch& shown = d->shown;
    for (int32_t g = 0; g < 2; g++) {
        if (same_goat(shown.goats[g], m.goats[g])) continue;
        damage_goat(d, l, shown.goats[g]);
        damage_goat(d, l, m.goats[g]);
    }
    for (int32_t i = 0; i < panel_count; i++) {
        if (strcmp(shown.panels.text[i], panels.text[i]) == 0) continue;
        damage_rect(d, panel_value_box(l.panel_left[i], l.panel_width, shown.panels.text[i]));
        damage_rect(d, panel_value_box(l.panel_left[i], l.panel_width, panels.text[i]));
    }
    if (shown.state != m.state) damage_rect(d, l.banner);
}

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

void owe_band(ScreenDamage* d, int32_t band) { d->owed_bands[band / 64] |= uint64_t{ 1 } << (band % 64); }

bool is_owed(const ScreenDamage& d, int32_t band) { return (d.owed_bands[band / 64] >> (band % 64) & 1) != 0; }

void forget_owed_bands(ScreenDamage* d) {
    for (uint64_t& word : d->owed_bands) word = 0;
    d->next_band = 0;
}

// Owes the whole of a client of height rows from the top, in bands.
void owe_client(ScreenDamage* d, int32_t height) {
    forget_owed_bands(d);
    for (int32_t band = 0; band * d->band_rows < height; band++) owe_band(d, band);
}

// Owes the bands that client rectangle r reaches into.
void owe_rows(ScreenDamage* d, Rect r) {
    for (int32_t band = r.top / d->band_rows; band * d->band_rows < r.bottom; band++) owe_band(d, band);
}

// Presents one run of owed bands from next_band on, as many as the budget has
// room for and at least one; the run ends at the first band not owed, or the
// last. The next paint goes on after the run, so every owed band comes in turn.
void present_owed_bands(ScreenDamage* d, const ScreenBuffer& b, PixelView client, ClientRects* shown) {
    if (!client_owed(*d)) return;
    const int32_t bands = (client.height + d->band_rows - 1) / d->band_rows;
    int32_t first = d->next_band < bands ? d->next_band : 0;
    while (!is_owed(*d, first)) first = first + 1 < bands ? first + 1 : 0;
    const int64_t band_pixels = static_cast<int64_t>(d->band_rows) * client.width;
    int32_t end = first;
    int64_t spent = 0;
    while (end < bands && is_owed(*d, end) && (end == first || spent + band_pixels <= present_budget_pixels)) {
        spent += band_pixels;
        d->owed_bands[end / 64] &= ~(uint64_t{ 1 } << (end % 64));
        end++;
    }
    const int32_t bottom = end * d->band_rows < client.height ? end * d->band_rows : client.height;
    const Rect run = { 0, first * d->band_rows, client.width, bottom };
    present_screen_part(b, client, run);
    shown->rects[shown->count++] = run;
    d->next_band = end < bands ? end : 0;
}

int64_t client_pixels(const PixelView& client) { return static_cast<int64_t>(client.width) * client.height; }

// The client rectangles of the damage, presented at once when they fit in the
// budget, otherwise owed.
void present_damage(ScreenDamage* d, const ScreenBuffer& b, PixelView client, ClientRects* shown) {
    Rect in_client[damage_capacity];
    int64_t pixels = 0;
    for (int32_t i = 0; i < d->count; i++) {
        in_client[i] = layout_rect_in_client(d->rects[i], b.width, b.height, client.width, client.height);
        if (!is_empty(in_client[i])) pixels += area(in_client[i]);
    }
    const bool at_once = pixels <= present_budget_pixels;
    for (int32_t i = 0; i < d->count; i++) {
        const Rect& r = in_client[i];
        if (is_empty(r)) continue;
        if (!at_once) {
            owe_rows(d, r);
            continue;
        }
        present_screen_part(b, client, r);
        shown->rects[shown->count++] = r;
    }
}

void present_rects(ScreenDamage* d, const ScreenBuffer& b, PixelView client, ClientRects* shown) {
    shown->count = 0;
    // A client of another size is presented whole, and its bands counted anew.
    d->band_rows = client.height > owed_band_count ? (client.height + owed_band_count - 1) / owed_band_count : 1;
    const Rect whole = { 0, 0, client.width, client.height };
    if (!d->client_kept || d->client_width != client.width || d->client_height != client.height) {
        if (client_pixels(client) <= present_budget_pixels) {
            forget_owed_bands(d);
            present_screen(b, client);
            shown->rects[shown->count++] = whole;
            return;
        }
        owe_client(d, client.height);
    } else {
        present_damage(d, b, client, shown);
    }
    present_owed_bands(d, b, client, shown);
}

}  // namespace

bool client_owed(const ScreenDamage& d) {
    for (uint64_t word : d.owed_bands)
        if (word != 0) return true;
    return false;
}

void damage_layout(ScreenDamage* d) {
    d->layout_kept = false;
    d->count = 0;
}

void damage_client(ScreenDamage* d) { d->client_kept = false; }

void damage_rect(ScreenDamage* d, Rect r) {
    if (is_empty(r) || !d->layout_kept) return;
    // A rectangle joins one it overlaps or touches when the joined box covers
    // no more than the two did: a trail along a line stays one thin box.
    for (int32_t i = 0; i < d->count; i++) {
        const Rect joined = bounding(d->rects[i], r);
        if (area(joined) <= area(d->rects[i]) + area(r)) {
            d->rects[i] = joined;
            return;
        }
    }
    if (d->count < damage_capacity) {
        d->rects[d->count++] = r;
        return;
    }
    // Full: one box round everything, still far less than the whole layout
    // while the changes stay near each other.
    Rect all = r;
    for (int32_t i = 0; i < d->count; i++) all = bounding(all, d->rects[i]);
    d->rects[0] = all;
    d->count = 1;
}

void damage_trail(ScreenDamage* d, int32_t x, int32_t y) {
    const int32_t lx = arena_origin.x + x, ly = arena_origin.y + y;
    damage_rect(d, Rect{ lx, ly, lx + 2, ly + 2 });
}

void damage_trail_marks(ScreenDamage* d, TrailMarks* marks) {
    if (marks->count <= trail_mark_capacity) {
        for (int32_t i = 0; i < marks->count; i++) damage_trail(d, marks->at[i].x, marks->at[i].y);
    } else {
        const Point o = arena_origin;
        damage_rect(d, Rect{ o.x + marks->left, o.y + marks->top, o.x + marks->right + 2, o.y + marks->bottom + 2 });
    }
    marks->count = 0;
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

void paint_damage(ScreenDamage* d, const Arena& a, const Match& m, const Scenery& scenery, ScreenBuffer* b,
                  PixelView client, ClientRects* shown) {
    PanelValues panels;
    format_panel_values(m, &panels);
    if (d->layout_kept) {
        const ScreenLayout l = screen_layout(a);
        damage_changes(d, l, m, panels);
        for (int32_t i = 0; i < d->count; i++) compose_screen_part(l, a, m, scenery, b, d->rects[i]);
    } else {
        compose_screen(a, m, scenery, b);
        // A whole new layout reaches every client pixel.
        d->client_kept = false;
    }
    present_rects(d, *b, client, shown);
    d->count = 0;
    d->layout_kept = true;
    d->client_kept = true;
    d->client_width = client.width;
    d->client_height = client.height;
    d->shown.state = m.state;
    d->shown.goats[0] = m.goats[0];
    d->shown.goats[1] = m.goats[1];
    d->shown.panels = panels;
}

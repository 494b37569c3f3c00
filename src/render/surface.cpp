// Exact rectangle fills, even-odd polygons and nearest-pixel copies over a
// clipped pixel view. Integer arithmetic only, so every build draws the same pixels.
#include "render/surface.h"
#include <cstring>

namespace {

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

Rect intersect(Rect a, Rect b) {
    Rect r = { max32(a.left, b.left), max32(a.top, b.top), min32(a.right, b.right),
               min32(a.bottom, b.bottom) };
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// a + b for b >= 0, held at INT32_MAX instead of wrapping.
int32_t saturating_add(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

uint32_t* pixel_at(const PixelView& v, int32_t x, int32_t y) {
    return v.pixels + static_cast<int64_t>(y) * v.stride + x;
}

// Smallest integer >= a / b for b > 0 (C++ division truncates toward zero).
int64_t ceil_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Keeps the edge arithmetic of fill_polygon inside 64 bits.
constexpr int32_t polygon_coordinate_limit = 1 << 29;

}  // namespace

DrawSurface make_surface(PixelView view) {
    DrawSurface s;
    s.view = view;
    const bool usable = view.pixels && view.width > 0 && view.height > 0 && view.stride >= view.width;
    s.clip = usable ? Rect{ 0, 0, view.width, view.height } : Rect{ 0, 0, 0, 0 };
    return s;
}

void intersect_clip(DrawSurface* s, Rect r) { s->clip = intersect(s->clip, r); }

void fill_rect(DrawSurface* s, Rect r, uint32_t colour) {
    const Rect c = intersect(s->clip, r);
    if (is_empty(c)) return;
    const int32_t w = c.right - c.left;
    for (int32_t y = c.top; y < c.bottom; y++) {
        uint32_t* row = pixel_at(s->view, c.left, y);
        for (int32_t i = 0; i < w; i++) row[i] = colour;
    }
}

void fill_polygon(DrawSurface* s, const Point* v, int32_t count, uint32_t colour) {
    if (count < 3 || count > 6) return;
    int32_t ymin = v[0].y, ymax = v[0].y;
    for (int32_t k = 0; k < count; k++) {
        if (v[k].x <= -polygon_coordinate_limit || v[k].x >= polygon_coordinate_limit ||
            v[k].y <= -polygon_coordinate_limit || v[k].y >= polygon_coordinate_limit)
            return;
        ymin = min32(ymin, v[k].y);
        ymax = max32(ymax, v[k].y);
    }
    // Row y is sampled at its centre y + 0.5; with integer vertices that centre
    // never lies on a vertex, so each non-horizontal edge with top <= y < bottom
    // crosses it exactly once.
    const int32_t y0 = max32(ymin, s->clip.top);
    const int32_t y1 = min32(ymax, s->clip.bottom);
    for (int32_t y = y0; y < y1; y++) {
        int64_t first_pixel[6];
        int32_t n = 0;
        for (int32_t k = 0; k < count; k++) {
            Point a = v[k];
            Point b = v[k + 1 < count ? k + 1 : 0];
            if (a.y == b.y) continue;
            if (a.y > b.y) { Point t = a; a = b; b = t; }
            if (y < a.y || y >= b.y) continue;
            // The crossing lies at x = num / den; the first pixel whose centre is
            // at or right of it is ceil(x - 0.5) = ceil((2 num - den) / (2 den)).
            const int64_t dy = b.y - a.y;
            const int64_t num = 2 * static_cast<int64_t>(a.x) * dy +
                                (2 * static_cast<int64_t>(y - a.y) + 1) * (b.x - a.x);
            const int64_t den = 2 * dy;
            int64_t p = ceil_div(2 * num - den, 2 * den);
            int32_t j = n++;
            while (j > 0 && first_pixel[j - 1] > p) {
                first_pixel[j] = first_pixel[j - 1];
                j--;
            }
            first_pixel[j] = p;
        }
        uint32_t* row = pixel_at(s->view, 0, y);
        for (int32_t k = 0; k + 1 < n; k += 2) {
            const int64_t from = first_pixel[k] > s->clip.left ? first_pixel[k] : s->clip.left;
            const int64_t to = first_pixel[k + 1] < s->clip.right ? first_pixel[k + 1] : s->clip.right;
            for (int64_t x = from; x < to; x++) row[x] = colour;
        }
    }
}

void copy_image(DrawSurface* s, int32_t x, int32_t y, const PixelView& src) {
    if (!src.pixels || src.width <= 0 || src.height <= 0) return;
    const Rect target = { x, y, saturating_add(x, src.width), saturating_add(y, src.height) };
    const Rect c = intersect(s->clip, target);
    if (is_empty(c)) return;
    const size_t bytes = static_cast<size_t>(c.right - c.left) * sizeof(uint32_t);
    for (int32_t row = c.top; row < c.bottom; row++)
        memcpy(pixel_at(s->view, c.left, row), pixel_at(src, c.left - x, row - y), bytes);
}

void copy_scaled(DrawSurface* s, Rect dst, const PixelView& src) {
    if (!src.pixels || src.width <= 0 || src.height <= 0) return;
    const int64_t dw = static_cast<int64_t>(dst.right) - dst.left;
    const int64_t dh = static_cast<int64_t>(dst.bottom) - dst.top;
    if (dw <= 0 || dh <= 0) return;
    const Rect c = intersect(s->clip, dst);
    if (is_empty(c)) return;

    // Column and row of the source are advanced by exact fractions, never divided
    // per pixel: index = ((2 i + 1) * source size) / (2 * destination size).
    const int64_t col_den = 2 * dw;
    const int64_t col_start = (2 * static_cast<int64_t>(c.left - dst.left) + 1) * src.width;
    const int64_t col_step = 2 * static_cast<int64_t>(src.width);
    const int64_t row_den = 2 * dh;
    int64_t row_num = (2 * static_cast<int64_t>(c.top - dst.top) + 1) * src.height;
    const int64_t row_step = 2 * static_cast<int64_t>(src.height);

    const int32_t w = c.right - c.left;
    const size_t row_bytes = static_cast<size_t>(w) * sizeof(uint32_t);
    int64_t last_sy = -1;
    for (int32_t y = c.top; y < c.bottom; y++, row_num += row_step) {
        const int64_t sy = row_num / row_den;
        uint32_t* out = pixel_at(s->view, c.left, y);
        if (sy == last_sy) {
            // A repeated source row: the row just written is the same.
            memcpy(out, out - s->view.stride, row_bytes);
            continue;
        }
        last_sy = sy;
        const uint32_t* in = src.pixels + sy * src.stride;
        int64_t sx = col_start / col_den;
        int64_t rem = col_start % col_den;
        const int64_t whole = col_step / col_den;
        const int64_t part = col_step % col_den;
        for (int32_t i = 0; i < w; i++) {
            out[i] = in[sx];
            sx += whole;
            rem += part;
            if (rem >= col_den) {
                rem -= col_den;
                sx++;
            }
        }
    }
}

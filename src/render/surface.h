// The drawing surface: a few exact raster operations over plain 32-bit pixel
// buffers (0x00RRGGBB words), with a clip rectangle the caller saves and restores.
#pragma once
#include <cstdint>
#include "platform/pixels.h"

struct Point {
    int32_t x, y;
};

// What every drawing operation writes to: the pixels and the clip rectangle,
// which always lies inside the view.
struct DrawSurface {
    PixelView view;
    Rect clip;
};

// Whether r holds no pixel.
inline bool is_empty(Rect r) { return r.left >= r.right || r.top >= r.bottom; }
// The pixels both rectangles hold; { 0, 0, 0, 0 } when there are none.
inline Rect intersection(Rect a, Rect b) {
    const Rect r = { a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                     a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom };
    return is_empty(r) ? Rect{ 0, 0, 0, 0 } : r;
}

// A colour as the pixel word it is stored as.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// A surface over the whole view, clipped to nothing but its edges.
DrawSurface make_surface(PixelView view);

// The clip rectangle, to be handed back to restore_clip later.
inline Rect save_clip(const DrawSurface& s) { return s.clip; }
// Narrows the clip rectangle to its intersection with r (possibly empty).
void intersect_clip(DrawSurface* s, Rect r);
// Puts back a clip rectangle taken by save_clip from the same surface.
inline void restore_clip(DrawSurface* s, Rect saved) { s->clip = saved; }

// Fills exactly the pixels left <= x < right, top <= y < bottom inside the clip.
void fill_rect(DrawSurface* s, Rect r, uint32_t colour);
// Fills the interior of a polygon of 3 to 6 vertices under the even-odd rule:
// a pixel is filled when its centre is inside; a centre exactly on a left or top
// edge counts as inside, on a right or bottom edge as outside. Other counts draw nothing.
void fill_polygon(DrawSurface* s, const Point* vertices, int32_t count, uint32_t colour);
// Copies all of src unchanged with its top-left pixel at (x, y), inside the clip.
void copy_image(DrawSurface* s, int32_t x, int32_t y, const PixelView& src);
// Copies all of src onto dst, nearest pixel: destination pixel (i, j) of dst takes
// source column ((2i + 1) * src.width) / (2 * dst width), rows likewise, so whole
// rows and columns are repeated or dropped, never blended. Inside the clip.
void copy_scaled(DrawSurface* s, Rect dst, const PixelView& src);

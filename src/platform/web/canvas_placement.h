// Where the canvas goes in the page: the browser's viewport is the monitor and its
// work area, and the canvas is the window placed there with no frame. No browser
// calls here, so the arithmetic is tested natively.
#pragma once
#include <cstdint>

// A rectangle of the viewport in device pixels (CSS pixels times the device pixel ratio).
struct CanvasPlacement {
    int32_t x, y, width, height;
};

// The canvas for a layout of layout_w x layout_h in a viewport of view_w x view_h
// device pixels. In a window: the layout's own size centred when it fits, shrunk
// (keeping its shape) to fit when it does not, exactly as the desktop places its
// window in the work area with a frame of 0. In fullscreen: the whole viewport,
// into which the game scales and letterboxes its layout itself.
CanvasPlacement place_canvas(int32_t layout_w, int32_t layout_h, int32_t view_w, int32_t view_h, bool fullscreen);

// The layout's size behind a window placed in a view_w x view_h work area at
// placed_w x placed_h with a smallest client of min_w x min_h: the window keeps
// the layout's size where it fits, and its smallest client is half the layout
// rounded up, so of the two sizes that halve to it the one placed the same way.
// NOTE: the window's calls carry only the placement; a viewport that grows later
// needs the size the game's layout really has, to show it crisp again.
struct LayoutSize {
    int32_t width, height;
};
LayoutSize layout_of_placement(int32_t placed_w, int32_t placed_h, int32_t min_w, int32_t min_h, int32_t view_w,
                               int32_t view_h);

// Device pixels for a CSS length, as the viewport is measured: rounded to the
// nearest whole pixel, so 1536 CSS pixels at a ratio of 1.25 are 1920.
int32_t device_pixels(double css_pixels, double device_pixel_ratio);

// Where the canvas goes in the page and what the game draws into it. One game
// pixel is one CSS pixel: the viewport in CSS pixels is the monitor, and the
// browser scales the canvas's pixels to the device's (pixelated, so each stays a
// crisp block). No browser calls here, so the arithmetic is tested natively.
#pragma once
#include <cstdint>
#include "platform/display.h"
#include "platform/window.h"

// Where the canvas goes in the viewport (CSS pixels, its own pixels one each),
// and the frame the game draws: of the canvas's size, or the layout whole when
// the layout is shrunk into the canvas (averaged over areas, so no row or column
// of text drops out as it would under the desktop's nearest-pixel scaling).
struct CanvasPlacement {
    int32_t x, y, width, height;
    int32_t client_width, client_height;
};

// Whether the frame the game draws is shrunk into the canvas.
bool canvas_shrinks(const CanvasPlacement& c);

// The canvas for the game's placement of its window in the viewport's work
// area (view_w x view_h in fullscreen, where nothing of the page is shown). In a
// window the layout is drawn whole and placed as the game placed it. In
// fullscreen a layout that fits fills the viewport, scaled and letterboxed by
// the game as on the desktop; one that does not is shrunk as in a window.
CanvasPlacement place_canvas(const WindowPlacement& placed, int32_t view_w, int32_t view_h, bool fullscreen);

// The monitor a viewport of view_w x view_h CSS pixels makes, with the part of it
// the page's own controls leave free as the work area. NOTE: the monitor is at
// least web_monitor_min_width wide, so the arena is at least 630 wide: on the
// arena's smallest widths the state banner would lie over the goats' start.
constexpr int32_t web_monitor_min_width = 900;
MonitorInfo web_monitor_of(int32_t view_w, int32_t view_h, const ScreenRect& free_area);

// The canvas in the viewport: the game's own placement, or the viewport itself.
#include "platform/web/canvas_placement.h"

// Works out where the canvas sits and how large a frame is drawn for it, and describes the
// viewport as a monitor. The results depend on the arguments alone. A placement whose canvas and
// frame sizes differ is one canvas_shrinks reports.
bool canvas_shrinks(const CanvasPlacement& c) {
    return c.client_width != c.width || c.client_height != c.height;
}

CanvasPlacement place_canvas(const WindowPlacement& placed, int32_t view_w, int32_t view_h, bool fullscreen) {
    // A layout side of zero or less means none was given, so the client side stands in and that
    // side counts as fitting.
    const int32_t lw = placed.layout_width > 0 ? placed.layout_width : placed.client_width;
    const int32_t lh = placed.layout_height > 0 ? placed.layout_height : placed.client_height;
    const bool fits = placed.client_width >= lw && placed.client_height >= lh;
    if (fullscreen && fits) return CanvasPlacement{ 0, 0, view_w, view_h, view_w, view_h };
    return CanvasPlacement{ placed.x, placed.y, placed.client_width, placed.client_height, lw, lh };
}

MonitorInfo web_monitor_of(int32_t view_w, int32_t view_h, const ScreenRect& free_area) {
    MonitorInfo m;
    // Only the monitor is widened: a 600 x 800 viewport gives a 900 x 800 monitor, while the work
    // area stays within the real 600.
    m.monitor = ScreenRect{ 0, 0, view_w > web_monitor_min_width ? view_w : web_monitor_min_width, view_h };
    m.work_area = free_area.width > 0 && free_area.height > 0 ? free_area : ScreenRect{ 0, 0, view_w, view_h };
    return m;
}

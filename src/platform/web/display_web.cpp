// The page's viewport as the monitor: its size in CSS pixels (one game pixel a
// CSS pixel), its part the page's controls leave free the work area. The error
// box is a notice in the page.
#include "platform/display.h"
#include <cmath>
#include "platform/web/canvas_placement.h"
#include "platform/web/web_page.h"
#include "platform/web/web_window.h"

namespace {

int32_t css_pixels(double length) {
    if (!(length > 0)) return 0;
    if (length > 1e9) return 1000000000;
    return static_cast<int32_t>(std::floor(length));
}

}  // namespace

MonitorInfo web_monitor_now(void) {
    int32_t free_area[4] = { 0, 0, 0, 0 };
    web_free_area(free_area);
    return web_monitor_of(css_pixels(web_viewport_css_width()), css_pixels(web_viewport_css_height()),
                          ScreenRect{ free_area[0], free_area[1], free_area[2], free_area[3] });
}

bool query_monitor_under_cursor(MonitorInfo* info) {
    *info = web_monitor_now();
    return info->work_area.width > 0 && info->work_area.height > 0;
}

void show_error_box(const char* caption, const char* text) { web_show_error(caption, text); }

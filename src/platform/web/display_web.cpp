// The page's viewport as the monitor: its size in device pixels at the start is
// both the monitor and its work area. The error box is a notice in the page.
#include "platform/display.h"
#include "platform/web/canvas_placement.h"
#include "platform/web/web_page.h"

bool query_monitor_under_cursor(MonitorInfo* info) {
    const double ratio = web_device_pixel_ratio();
    const int32_t width = device_pixels(web_viewport_css_width(), ratio);
    const int32_t height = device_pixels(web_viewport_css_height(), ratio);
    if (width <= 0 || height <= 0) return false;
    info->monitor = ScreenRect{ 0, 0, width, height };
    info->work_area = info->monitor;
    return true;
}

void show_error_box(const char* caption, const char* text) { web_show_error(caption, text); }

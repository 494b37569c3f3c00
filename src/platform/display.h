// The display: measuring the monitor under the mouse cursor, and the one error
// box. A backend provides both; the monitor query needs start_platform.
#pragma once
#include <cstdint>

struct ScreenRect {
    int32_t x, y, width, height;
};

struct MonitorInfo {
    ScreenRect monitor;    // the whole monitor, in physical pixels
    ScreenRect work_area;  // the part not taken by panels and docks
};

// The monitor nearest the mouse cursor, falling back to the primary one.
// Needs start_platform. False when no monitor can be measured at all.
bool query_monitor_under_cursor(MonitorInfo* info);
// A modal error box with an OK button; when none can be shown (no display) the
// text goes to standard error instead.
void show_error_box(const char* caption, const char* text);

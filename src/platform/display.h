// The display: starting the video system, measuring the monitor under the mouse
// cursor, and the one error box. The only place besides the window that talks to
// the video driver.
#pragma once
#include <cstdint>

struct ScreenRect {
    int32_t x, y, width, height;
};

struct MonitorInfo {
    ScreenRect monitor;    // the whole monitor, in physical pixels
    ScreenRect work_area;  // the part not taken by panels and docks
};

// Starts the video subsystem on a real display. False when there is none (or
// only an invisible stand-in driver the user did not ask for); *reason says why.
bool start_video(const char** reason);
// Stops what start_video started; safe to call when it failed.
void stop_video(void);
// The monitor nearest the mouse cursor, falling back to the primary one.
// Needs start_video. False when no monitor can be measured at all.
bool query_monitor_under_cursor(MonitorInfo* info);
// A modal error box with an OK button; nothing when none can be shown (no
// display), so the caller writes the text to standard error as well.
void show_error_box(const char* caption, const char* text);

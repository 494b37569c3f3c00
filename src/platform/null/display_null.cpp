// The monitor a test connected, and an error box that only keeps its text.
#include "platform/display.h"
#include <cstdio>
#include "platform/null/null_control.h"
#include "platform/null/null_display.h"

namespace {

bool connected = false;
MonitorInfo connected_monitor = {};
char box_caption[256] = "";
char box_text[1024] = "";

}  // namespace

bool query_monitor_under_cursor(MonitorInfo* info) {
    // Without a connected monitor *info is left as it was, so only a true result makes it usable.
    if (!connected) return false;
    *info = connected_monitor;
    return true;
}

void show_error_box(const char* caption, const char* text) {
    // Passing the caption through "%s" keeps its percent signs literal; anything past 255
    // characters is cut, still null-terminated.
    snprintf(box_caption, sizeof box_caption, "%s", caption);
    snprintf(box_text, sizeof box_text, "%s", text);
}

bool null_display_connected(void) { return connected; }

void null_connect_display(const MonitorInfo& monitor) {
    connected = true;
    connected_monitor = monitor;
}

void null_disconnect_display(void) {
    connected = false;
    connected_monitor = MonitorInfo{};
    // Disconnecting also empties the kept box, so its text must be read before this.
    box_caption[0] = '\0';
    box_text[0] = '\0';
}

// Points into the static buffer, which the next error box or disconnect overwrites.
const char* null_error_box_caption(void) { return box_caption; }
const char* null_error_box_text(void) { return box_text; }

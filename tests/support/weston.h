// A real Wayland compositor for tests: Debian's weston, nested in a test's own
// Xvfb (its X11 backend shows the output in an X window and takes its input from
// X, so xdotool and xwd reach it; it names its window only in _NET_WM_NAME, which
// xdotool does not search: it is found by its class). Headless weston has no seat, and SDL cannot
// start without one.
#pragma once
#include <string>
#include <vector>
#include "support/xvfb.h"

struct NestedCompositor {
    int pid;                  // weston, 0 when none is running
    std::string runtime_dir;  // a private XDG_RUNTIME_DIR holding its socket
    std::string socket;       // the value for WAYLAND_DISPLAY
    std::string window;       // its output's X window (an id for xdotool and xwd)
};

// Starts weston with one output of width x height on the X display and waits
// until its socket takes clients and its output window shows. False (and pid 0)
// when weston is missing or fails.
bool start_nested_compositor(NestedCompositor* c, const VirtualDisplay& x, int width, int height);
// Ends weston (SIGKILL with hard, as a crash would) and removes its runtime folder.
void stop_nested_compositor(NestedCompositor* c, bool hard = false);
// The environment of a client of the compositor as a desktop without Xwayland
// gives it: no X display, no video driver named (SDL finds Wayland by itself).
std::vector<std::string> wayland_client_env(const NestedCompositor& c);

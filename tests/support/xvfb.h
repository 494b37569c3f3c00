// A private virtual X display for tests that need a window.
#pragma once
#include <string>

struct VirtualDisplay {
    int pid;              // the Xvfb process, 0 when none is running
    std::string name;     // ":N", the value for DISPLAY
};

// Starts Xvfb with a screen of width x height (depth bits a pixel) on a free
// display number and waits until it accepts clients. False (and pid 0) when Xvfb
// is missing or fails.
bool start_virtual_display(VirtualDisplay* d, int width, int height, int depth = 24);
void stop_virtual_display(VirtualDisplay* d);

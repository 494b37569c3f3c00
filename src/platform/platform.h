// What a backend sets up once per process before a window or a monitor query,
// and takes down at the end.
#pragma once
#include <cstddef>

// What a process sets up once before a window or a monitor query: the video system
// (and on Windows COM, the 1 ms timer resolution, display-scaling awareness).
// False when there is no display to show a window on; reason (capacity bytes) then
// says why in one line. The self-check goes on without one; stop_platform is safe
// after a failed start.
bool start_platform(char* reason, size_t capacity);
void stop_platform(void);

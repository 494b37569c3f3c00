// Opening a file a picture decoder reads, on POSIX systems (and Emscripten's).
#pragma once

// A descriptor open for reading on the regular file at path, or -1 (nothing
// open) when it is missing, unreadable or anything else: a folder, a device, a
// FIFO put in place of a picture. It never blocks, so no such file can stall
// the game.
int open_regular_file(const char* path);

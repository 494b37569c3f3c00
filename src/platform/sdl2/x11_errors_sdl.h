// Inside the SDL backend: Xlib's error handlers. A window that vanishes while a
// request about it is on its way (another client unmapping the game's window, a
// window manager dropping the frame it had put round it) gets an error that Xlib
// by default answers by ending the process; the game survives those. A lost
// connection still ends it, with the game's own line.
#pragma once
#include <cstdint>

// Installs the handlers over whatever SDL installed (which the other errors are
// passed on to). Safe to repeat.
void x11_catch_errors(void);
// Puts back what x11_catch_errors found, where nothing else has replaced its handlers since.
void x11_stop_catching_errors(void);
// The errors about vanished windows survived since the last call.
uint32_t x11_take_survived_errors(void);

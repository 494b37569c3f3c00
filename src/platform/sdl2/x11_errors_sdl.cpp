// Xlib's error handlers under the SDL backend (see x11_errors_sdl.h).
#include "platform/sdl2/x11_errors_sdl.h"
#include <X11/Xlib.h>
#include <unistd.h>
#include <cstdio>
#include "platform/process.h"

namespace {

XErrorHandler previous_error_handler = nullptr;
XIOErrorHandler previous_io_handler = nullptr;
uint32_t survived_errors = 0;

// Errors that say a window, or something drawn into one, is gone or not as it was
// when the request was made: the next events tell what has become of it.
bool is_vanished_window(const XErrorEvent& e) {
    return e.error_code == BadWindow || e.error_code == BadDrawable || e.error_code == BadMatch ||
           e.error_code == BadPixmap;
}

int on_x_error(Display* d, XErrorEvent* e) {
    if (is_vanished_window(*e)) {
        survived_errors++;
        return 0;
    }
    // NOTE: SDL's handler puts a changed video mode back before Xlib's default
    // one ends the process; any error that was not foreseen goes that way.
    return previous_error_handler ? previous_error_handler(d, e) : 0;
}

// NOTE: must not return (Xlib would end the process itself, after its own text).
// _exit: the sound and picture threads may hold locks an exit's clean-up would wait for.
int on_lost_connection(Display* d) {
    fprintf(stderr, "%s: the connection to the X display \"%s\" was lost\n", program_command_name(),
            d ? DisplayString(d) : "");
    _exit(1);
}

}  // namespace

void x11_catch_errors(void) {
    const XErrorHandler error_handler = XSetErrorHandler(on_x_error);
    if (error_handler != on_x_error) previous_error_handler = error_handler;
    const XIOErrorHandler io_handler = XSetIOErrorHandler(on_lost_connection);
    if (io_handler != on_lost_connection) previous_io_handler = io_handler;
    survived_errors = 0;
}

void x11_stop_catching_errors(void) {
    const XErrorHandler error_handler = XSetErrorHandler(previous_error_handler);
    if (error_handler != on_x_error) XSetErrorHandler(error_handler);
    const XIOErrorHandler io_handler = XSetIOErrorHandler(previous_io_handler);
    if (io_handler != on_lost_connection) XSetIOErrorHandler(io_handler);
}

uint32_t x11_take_survived_errors(void) {
    const uint32_t n = survived_errors;
    survived_errors = 0;
    return n;
}

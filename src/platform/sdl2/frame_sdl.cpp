// Measuring the window frame over SDL. X11 window managers add the frame only when
// a window is first shown (SDL says 0 before), so on X11 the window manager is
// asked what it will add (_NET_REQUEST_FRAME_EXTENTS); elsewhere SDL's answer stands.
#include "platform/window.h"
#include <SDL.h>
#include "platform/sdl2/x11_sdl.h"

// A window manager that says it answers answers within milliseconds; this only
// bounds a broken one. NOTE: on a machine loaded ten times over its cores openbox
// has answered after more than 500 ms, and a window placed without its frame
// then hangs over the work area's edge: the bound is generous, as only a window
// manager that never answers ever waits it out.
constexpr uint32_t frame_answer_timeout_ms = 5000;

WindowFrame measure_window_frame(void) {
    WindowFrame f = {};
    SDL_Window* probe = SDL_CreateWindow("Wimbo Dash", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!probe) return f;
    if (!x11_frame_extents(probe, frame_answer_timeout_ms, &f)) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(probe, &top, &left, &bottom, &right) == 0) f = WindowFrame{ left, top, right, bottom };
    }
    SDL_DestroyWindow(probe);
    return f;
}

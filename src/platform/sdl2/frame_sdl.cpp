// Measuring the window frame over SDL, on a hidden probe window.
#include "platform/window.h"
#include <SDL.h>

WindowFrame measure_window_frame(void) {
    WindowFrame f = {};
    SDL_Window* probe = SDL_CreateWindow("Wimbo Dash", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!probe) return f;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(probe, &top, &left, &bottom, &right) == 0) f = WindowFrame{ left, top, right, bottom };
    SDL_DestroyWindow(probe);
    return f;
}

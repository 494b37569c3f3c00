// Monitor measurement and the error box over SDL's video subsystem.
#include "platform/display.h"
#include <SDL.h>
#include <cstdio>

// The last two values are width and height, not right and bottom edges.
static ScreenRect to_rect(const SDL_Rect& r) { return ScreenRect{ r.x, r.y, r.w, r.h }; }

bool query_monitor_under_cursor(MonitorInfo* info) {
    int cx = 0, cy = 0;
    SDL_GetGlobalMouseState(&cx, &cy);
    SDL_Point cursor = { cx, cy };
    int index = SDL_GetPointDisplayIndex(&cursor);
    SDL_Rect bounds;
    // A failed lookup of the cursor's display, or of its bounds, falls back to display 0; info
    // stays untouched if that fails too.
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) {
        index = 0;  // the primary display
        if (SDL_GetDisplayBounds(index, &bounds) != 0) return false;
    }
    SDL_Rect usable;
    // Without usable bounds the work area is the whole monitor.
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0) usable = bounds;
    info->monitor = to_rect(bounds);
    info->work_area = to_rect(usable);
    return true;
}

void show_error_box(const char* caption, const char* text) {
    // When no box can be shown, the message goes to standard error.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0)
        fprintf(stderr, "%s: %s\n", caption, text);
}

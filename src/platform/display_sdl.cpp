// Display start-up and measurement over SDL's video subsystem.
#include "platform/display.h"
#include <SDL.h>
#include <cstdlib>
#include <cstring>

bool start_video(const char** reason) {
    // The window manager's class comes only from the environment in SDL 2.26.
    setenv("SDL_VIDEO_X11_WMCLASS", "WimboDash", 0);
    // Wayland desktops find the name and icon by the app id, which must be the desktop file's id.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "io.github.wimbodash.WimboDash", 0);
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *reason = "no display could be opened";
        return false;
    }
    // Without a display SDL quietly falls back to drivers that show nothing; a game
    // nobody can see is worse than a clear refusal.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = getenv("SDL_VIDEODRIVER");
    bool invisible = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    if (invisible && (!asked || !*asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *reason = "no display found (is DISPLAY or WAYLAND_DISPLAY set?)";
        return false;
    }
    return true;
}

void stop_video(void) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

static ScreenRect to_rect(const SDL_Rect& r) { return ScreenRect{ r.x, r.y, r.w, r.h }; }

bool query_monitor_under_cursor(MonitorInfo* info) {
    int cx = 0, cy = 0;
    SDL_GetGlobalMouseState(&cx, &cy);
    SDL_Point cursor = { cx, cy };
    int index = SDL_GetPointDisplayIndex(&cursor);
    SDL_Rect bounds;
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) {
        index = 0;  // the primary display
        if (SDL_GetDisplayBounds(index, &bounds) != 0) return false;
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0) usable = bounds;
    info->monitor = to_rect(bounds);
    info->work_area = to_rect(usable);
    return true;
}

void show_error_box(const char* caption, const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

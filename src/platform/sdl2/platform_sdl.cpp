// Process start-up over SDL: the video subsystem on a real display. Audio and
// joysticks start on their own when first used.
#include "platform/platform.h"
#include <SDL.h>
#include <cstdlib>
#include <cstring>

bool start_platform(const char** reason) {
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

void stop_platform(void) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

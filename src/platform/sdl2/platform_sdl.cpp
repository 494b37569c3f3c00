// Process start-up over SDL: the video subsystem on a real display. Audio and
// joysticks start on their own when first used.
#include "platform/platform.h"
#include <SDL.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char* const no_display_reason = "no display found (is DISPLAY or WAYLAND_DISPLAY set?)";

static bool has_value(const char* name) {
    const char* value = getenv(name);
    return value && *value;
}

// Two things SDL does at start-up that this game never uses, each worth a good
// part of the time before the first frame: reading the keyboard's compose table
// (only text input needs it), and starting a session bus where a machine has
// none running (a child process for screen-saver and input-method requests).
// What the user set stays as it is.
static void avoid_startup_waits(void) {
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    char bus[4096];
    const bool bus_running = runtime && *runtime &&
                             snprintf(bus, sizeof bus, "%s/bus", runtime) < static_cast<int>(sizeof bus) &&
                             access(bus, F_OK) == 0;
    if (!bus_running) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

bool start_platform(const char** reason) {
    // The window manager's class comes only from the environment in SDL 2.26.
    setenv("SDL_VIDEO_X11_WMCLASS", "WimboDash", 0);
    // Wayland desktops find the name and icon by the app id, which must be the desktop file's id.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "io.github.wimbodash.WimboDash", 0);
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    avoid_startup_waits();
    const char* asked = getenv("SDL_VIDEODRIVER");
    // X needs DISPLAY, Wayland its runtime folder; with neither there is no
    // display to find, and probing for one anyway makes the Wayland library
    // complain on standard error.
    if ((!asked || !*asked) && !has_value("DISPLAY") && !has_value("WAYLAND_DISPLAY") &&
        !has_value("XDG_RUNTIME_DIR")) {
        *reason = no_display_reason;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *reason = "no display could be opened";
        return false;
    }
    // Without a display SDL quietly falls back to drivers that show nothing; a game
    // nobody can see is worse than a clear refusal.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    if (invisible && (!asked || !*asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *reason = no_display_reason;
        return false;
    }
    return true;
}

void stop_platform(void) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

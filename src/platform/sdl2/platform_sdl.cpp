// Process start-up over SDL: the video subsystem on a real display. Audio and
// joysticks start on their own when first used.
#include "platform/platform.h"
#include <SDL.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/sdl2/x11_errors_sdl.h"

static bool has_value(const char* name) {
    const char* value = getenv(name);
    return value && *value;
}

// A Wayland compositor the video system could reach: one named, or the default
// socket in the session's runtime folder.
static bool wayland_around(void) {
    if (has_value("WAYLAND_DISPLAY")) return true;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    char socket[4096];
    return runtime && *runtime &&
           snprintf(socket, sizeof socket, "%s/wayland-0", runtime) < static_cast<int>(sizeof socket) &&
           access(socket, F_OK) == 0;
}

// What the user can do about a display that could not be opened: the display
// the environment names, or that it names none.
static void explain_no_display(char* reason, size_t capacity) {
    const char* x = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if (has_value("DISPLAY") && has_value("WAYLAND_DISPLAY")) {
        snprintf(reason, capacity,
                 "neither the X display \"%s\" named in DISPLAY nor the Wayland display \"%s\" named in "
                 "WAYLAND_DISPLAY can be reached", x, wayland);
    } else if (has_value("DISPLAY")) {
        snprintf(reason, capacity, "the X display \"%s\" named in DISPLAY cannot be reached", x);
    } else if (has_value("WAYLAND_DISPLAY")) {
        snprintf(reason, capacity, "the Wayland display \"%s\" named in WAYLAND_DISPLAY cannot be reached", wayland);
    } else {
        snprintf(reason, capacity, "no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
}

// Whether SDL will try its X11 driver first: the one named first in
// SDL_VIDEODRIVER, or, with none named, X named in DISPLAY and X11 ahead of
// Wayland in SDL's own order (SDL 2's; a build that prefers Wayland lists it first).
static bool x11_tried_first(const char* asked) {
    if (asked && *asked) return strncmp(asked, "x11", 3) == 0 && (asked[3] == '\0' || asked[3] == ',');
    if (!has_value("DISPLAY")) return false;
    const char* forced = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (forced && strcmp(forced, "x11") == 0) return true;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const char* name = SDL_GetVideoDriver(i);
        if (name && strcmp(name, "x11") == 0) return true;
        if (name && strcmp(name, "wayland") == 0) return false;
    }
    return false;
}

// Descriptors SDL's start on X takes besides standard input, output and error:
// two connections to the display and a few files. A process with fewer left
// fails there, and SDL's error then blames the display.
constexpr int descriptors_needed = 8;

// When the process cannot open descriptors_needed more files, what is wrong and
// what to do about it; false when it can (the display is at fault).
static bool explain_no_descriptors(char* reason, size_t capacity) {
    int opened[descriptors_needed];
    int count = 0, error = 0;
    for (; count < descriptors_needed; count++) {
        opened[count] = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (opened[count] < 0) {
            error = errno;
            break;
        }
    }
    for (int i = 0; i < count; i++) close(opened[i]);
    if (error == ENFILE) {
        snprintf(reason, capacity, "the system has run out of open files; close some programs and start the "
                                   "game again");
        return true;
    }
    if (error != EMFILE) return false;
    rlimit limit = {};
    getrlimit(RLIMIT_NOFILE, &limit);
    snprintf(reason, capacity, "too many open files: the limit of %llu is too low for the game; raise it "
             "(ulimit -n 1024) and start the game again", static_cast<unsigned long long>(limit.rlim_cur));
    return true;
}

// Two things SDL does at start-up that this game never uses, each worth a good
// part of the time before the first frame: reading the keyboard's compose table
// (only text input needs it), and starting a session bus where a machine has
// none running (a child process for screen-saver and input-method requests).
// What the user set stays as it is.
// NOTE: Xlib takes an empty compose table from /dev/null, but xkbcommon (SDL's
// Wayland keyboard) cannot map it and says so on standard error: it is named
// only when X11 is the driver SDL tries first.
static void avoid_startup_waits(const char* asked) {
    if (x11_tried_first(asked)) setenv("XCOMPOSEFILE", "/dev/null", 0);
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    char bus[4096];
    const bool bus_running = runtime && *runtime &&
                             snprintf(bus, sizeof bus, "%s/bus", runtime) < static_cast<int>(sizeof bus) &&
                             access(bus, F_OK) == 0;
    if (!bus_running) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

bool start_platform(char* reason, size_t capacity) {
    // The window manager's class comes only from the environment in SDL 2.26.
    setenv("SDL_VIDEO_X11_WMCLASS", "WimboDash", 0);
    // Wayland desktops find the name and icon by the app id, which must be the desktop file's id.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "io.github.wimbodash.WimboDash", 0);
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const char* asked = getenv("SDL_VIDEODRIVER");
    const bool chosen = asked && *asked;
    // X needs DISPLAY, Wayland its runtime folder; with neither there is no
    // display to find, and probing for one anyway makes the Wayland library
    // complain on standard error.
    if (!chosen && !has_value("DISPLAY") && !has_value("WAYLAND_DISPLAY") && !has_value("XDG_RUNTIME_DIR")) {
        explain_no_display(reason, capacity);
        return false;
    }
    // Nor is Wayland probed when X is named and no compositor is around: when the X
    // display cannot be reached, the refusal says so, without the Wayland library's
    // complaint before it.
    if (!chosen && has_value("DISPLAY") && !wayland_around()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    avoid_startup_waits(asked);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (explain_no_descriptors(reason, capacity)) return false;
        if (chosen) {
            snprintf(reason, capacity, "the video driver \"%s\" named in SDL_VIDEODRIVER could not start: %s", asked,
                     SDL_GetError());
        } else {
            explain_no_display(reason, capacity);
        }
        return false;
    }
    // Without a display SDL quietly falls back to drivers that show nothing; a game
    // nobody can see is worse than a clear refusal.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    if (invisible && !chosen) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        explain_no_display(reason, capacity);
        return false;
    }
    if (driver && strcmp(driver, "x11") == 0) x11_catch_errors();
    return true;
}

void stop_platform(void) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && strcmp(driver, "x11") == 0) x11_stop_catching_errors();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

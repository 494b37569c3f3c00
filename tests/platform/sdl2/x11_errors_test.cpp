// X errors the game meets when windows vanish under its requests, and the X
// server going away: errors about windows that are gone are survived, a lost
// connection ends the game with its own line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "platform/platform.h"
#include "platform/sdl2/sdl_window.h"
#include "platform/sdl2/x11_errors_sdl.h"
#include "platform/window.h"
#include "support/process.h"
#include "support/scratch_folder.h"
#include "support/window_watch.h"
#include "support/xvfb.h"
// Last: Xlib's macros (None, True, Status) would clash with the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// In a child process of its own (a death test): the game's window on display,
// then requests on SDL's connection about a window another client has destroyed,
// as SDL's event handling and the presenting make them when a window vanishes;
// with other_error, also one that names no vanished window. Exits 0 when the
// vanished window's errors were survived and counted, 3 to 5 when the setting up
// failed; an error passed on ends it as Xlib's default handler does.
[[noreturn]] void provoke_errors(const std::string& display, bool other_error) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    char reason[256] = "";
    if (!start_platform(reason, sizeof reason)) _exit(3);
    GameWindow w;
    const char* refused = "";
    if (!create_game_window(&w, WindowPlacement{ 0, 0, 640, 400, 640, 400 }, 1, 1, &refused)) _exit(4);
    show_game_window(&w);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl_record(w)->window, &info) || info.subsystem != SDL_SYSWM_X11) _exit(5);
    Display* d = info.info.x11.display;

    Display* other = XOpenDisplay(display.c_str());
    if (!other) _exit(5);
    const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XSync(other, False);
    XDestroyWindow(other, gone);
    XSync(other, False);
    x11_take_survived_errors();
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, gone, DefaultRootWindow(d), 0, 0, &x, &y, &child);  // BadWindow
    XWindowAttributes attributes;
    XGetWindowAttributes(d, gone, &attributes);                                 // BadWindow
    XClearArea(d, gone, 0, 0, 1, 1, False);                                      // BadWindow, no reply
    GC gc = XCreateGC(d, DefaultRootWindow(d), 0, nullptr);
    XFillRectangle(d, gone, gc, 0, 0, 1, 1);                                     // BadDrawable
    XSync(d, False);
    if (x11_take_survived_errors() != 4) _exit(6);
    if (other_error) {
        XGetAtomName(d, 0x1FFFFFFF);  // BadAtom: no window's doing, passed on
        XSync(d, False);
    }
    // The game's window still takes its frames.
    PixelView client;
    if (!begin_window_frame(&w, &client)) _exit(7);
    end_window_frame(&w, nullptr, 0);
    XFreeGC(d, gc);
    destroy_game_window(&w);
    stop_platform();
    XCloseDisplay(other);
    _exit(0);
}

}  // namespace

TEST(X11Errors, VanishedWindowsAreSurvivedAndOtherErrorsPassedOn) {
    VirtualDisplay display;
    ASSERT_TRUE(start_virtual_display(&display, 1024, 768)) << "Xvfb is needed";
    EXPECT_EXIT(provoke_errors(display.name, false), testing::ExitedWithCode(0), "");
    // SDL's handler, and Xlib's default one behind it, still see any other error.
    EXPECT_EXIT(provoke_errors(display.name, true), testing::ExitedWithCode(1), "BadAtom");
    stop_virtual_display(&display);
}

namespace {

// The game under a window manager, with standard error kept in a file.
class DesktopGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(access("/usr/bin/openbox", X_OK), 0) << "openbox is needed (./test.sh installs it)";
        ASSERT_TRUE(start_virtual_display(&display, 1920, 1080)) << "Xvfb is needed";
        env = { "DISPLAY=" + display.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy" };
        ASSERT_FALSE(scratch.path.empty());
        ASSERT_TRUE(start_background(&manager, "/usr/bin/openbox", {}, env));
        // NOTE: a window shown while openbox is still starting may never be mapped
        // (SDL then waits for it for ever): the game starts once openbox manages.
        const double give_up = now_s() + picture_deadline_s;
        while (run_process("/usr/bin/xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }, env).out.find("window id") ==
                   std::string::npos &&
               now_s() < give_up)
            usleep(100000);
        const std::string err = scratch.path + "/err.txt";
        ASSERT_TRUE(start_background(&game, "/bin/sh", { "-c", "exec \"$0\" 2>\"$1\"", WIMBO_DASH_PATH, err }, env));
        window = find_game_window();
        ASSERT_FALSE(window.empty()) << "the game's window never appeared";
    }
    void TearDown() override {
        if (game.pid > 0) wait_background(&game, 0.1);
        if (manager.pid > 0) wait_background(&manager, 0.1);
        stop_virtual_display(&display);
    }
    std::string xdotool(const std::vector<std::string>& args) {
        return run_process("/usr/bin/xdotool", args, env, 30.0).out;
    }
    // The game measures its frame on a small hidden window first: its own window
    // is the one of the layout's size. Looked for while the game runs, up to the
    // deadline of a late picture (a loaded machine under the sanitizers is slow).
    std::string find_game_window() {
        const double give_up = now_s() + picture_deadline_s;
        while (game_running() && now_s() < give_up) {
            std::istringstream ids(xdotool({ "search", "--onlyvisible", "--name", "^Wimbo Dash$" }));
            for (std::string id; std::getline(ids, id);) {
                if (xdotool({ "getwindowgeometry", id }).find("1389x994") != std::string::npos) return id;
            }
            usleep(100000);
        }
        ADD_FAILURE() << "no window: " << game_errors();
        return "";
    }
    static double now_s() {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }
    std::string game_errors() {
        std::ifstream in(scratch.path + "/err.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool game_running() {
        int status = 0;
        return game.pid > 0 && waitpid(game.pid, &status, WNOHANG) == 0;
    }
    ScratchFolder scratch{ "wimbo-x11-errors" };
    VirtualDisplay display = {};
    std::vector<std::string> env;
    BackgroundProcess game = {}, manager = {};
    std::string window;
};

}  // namespace

// Another client unmaps and maps the game's window again while openbox iconifies
// and restores it, 300 rounds as fast as the server takes them: windows vanish
// under requests about them (the game's, openbox's frames round it). The match
// goes on, and Esc ends the game as always.
TEST_F(DesktopGame, UnmapAndMinimiseStormLeavesTheMatchPlaying) {
    xdotool({ "windowactivate", "--sync", window });
    xdotool({ "key", "--window", window, "Return" });
    Display* x = XOpenDisplay(display.name.c_str());
    ASSERT_NE(x, nullptr);
    // Openbox's frames vanish under this client's requests too.
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window w = static_cast<Window>(strtoul(window.c_str(), nullptr, 10));
    const Atom change_state = XInternAtom(x, "WM_CHANGE_STATE", False);
    for (int round = 0; round < 300; round++) {
        XUnmapWindow(x, w);
        XMapWindow(x, w);
        XEvent iconify = {};
        iconify.xclient.type = ClientMessage;
        iconify.xclient.window = w;
        iconify.xclient.message_type = change_state;
        iconify.xclient.format = 32;
        iconify.xclient.data.l[0] = IconicState;
        XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &iconify);
        XMapWindow(x, w);  // a map request restores an iconified window
        XSync(x, False);
        ASSERT_TRUE(game_running()) << "the game ended in round " << round << ": " << game_errors();
    }
    XCloseDisplay(x);
    XSetErrorHandler(before);
    xdotool({ "windowmap", "--sync", window });
    xdotool({ "windowactivate", "--sync", window });
    ASSERT_TRUE(game_running()) << game_errors();
    xdotool({ "key", "--window", window, "Escape" });
    EXPECT_EQ(wait_background(&game, 120.0), 0) << game_errors();
    game.pid = 0;
    EXPECT_EQ(game_errors(), "");
}

// The X server goes away under the running game (Xwayland or Xvfb killed): exit
// code 1 and the game's own line, not Xlib's report.
TEST_F(DesktopGame, LostDisplayEndsTheGameWithItsOwnLine) {
    xdotool({ "windowactivate", "--sync", window });
    xdotool({ "key", "--window", window, "Return" });
    const std::string name = display.name;
    kill(display.pid, SIGKILL);
    waitpid(display.pid, nullptr, 0);
    display.pid = 0;
    EXPECT_EQ(wait_background(&game, 120.0), 1);
    game.pid = 0;
    EXPECT_EQ(game_errors(), "wimbo-dash: the connection to the X display \"" + name + "\" was lost\n");
}

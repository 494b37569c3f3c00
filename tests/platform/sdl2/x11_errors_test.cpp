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

double now_s() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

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

namespace {

// Attacks on the game's window from another client, which ignores the errors
// openbox's frames vanishing under its own requests give.
struct StormClient {
    Display* x = nullptr;
    Window root = 0;
    XErrorHandler before = nullptr;
};

bool open_storm_client(StormClient* c, const std::string& display) {
    c->x = XOpenDisplay(display.c_str());
    if (!c->x) return false;
    c->root = DefaultRootWindow(c->x);
    c->before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return true;
}

void close_storm_client(StormClient* c) {
    XCloseDisplay(c->x);
    XSetErrorHandler(c->before);
}

// One round of the desktop's own storm: the window unmapped and mapped again by
// another client while openbox iconifies it and a map request restores it.
void unmap_and_minimise(StormClient* c, Window w) {
    XUnmapWindow(c->x, w);
    XMapWindow(c->x, w);
    XEvent iconify = {};
    iconify.xclient.type = ClientMessage;
    iconify.xclient.window = w;
    iconify.xclient.message_type = XInternAtom(c->x, "WM_CHANGE_STATE", False);
    iconify.xclient.format = 32;
    iconify.xclient.data.l[0] = IconicState;
    XSendEvent(c->x, c->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &iconify);
    XMapWindow(c->x, w);
    XSync(c->x, False);
}

Window parent_of(StormClient* c, Window w) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(c->x, w, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
}

// Openbox has handled every event sent before this call: a window mapped now is
// framed only once it has. False when it was not by give_up.
bool window_manager_caught_up(StormClient* c, double give_up) {
    const Window probe = XCreateSimpleWindow(c->x, c->root, 0, 0, 8, 8, 0, 0, 0);
    XMapWindow(c->x, probe);
    XSync(c->x, False);
    bool framed = false;
    while (!(framed = parent_of(c, probe) != c->root) && now_s() < give_up) usleep(1000);
    XDestroyWindow(c->x, probe);
    XSync(c->x, False);
    return framed;
}

// The window withdrawn, and let go by openbox: unmapped, straight under the root.
// NOTE: a withdrawal that meets a restore openbox has not yet handled is undone
// by it; asked again until it holds or give_up passes.
bool withdraw(StormClient* c, Window w, double give_up) {
    for (;;) {
        XWithdrawWindow(c->x, w, DefaultScreen(c->x));
        if (!window_manager_caught_up(c, give_up)) return false;
        XWindowAttributes a;
        if (!XGetWindowAttributes(c->x, w, &a)) return false;  // gone with the game
        if (a.map_state == IsUnmapped && parent_of(c, w) == c->root) return true;
        if (now_s() >= give_up) return false;
    }
}

// Override-redirect for a window openbox has let go: it maps and moves with no
// window manager to ask.
void set_override_redirect(StormClient* c, Window w, bool on) {
    XSetWindowAttributes a = {};
    a.override_redirect = on ? True : False;
    XChangeWindowAttributes(c->x, w, CWOverrideRedirect, &a);
}

// Frames that vanish while the game asks about them: the window is put in a
// frame of this client's, moved there and taken out again, and the frame
// destroyed, as a window manager does to its frame when it lets a window go.
// Told of the move, SDL asks for the window's parent and then where that parent
// lies: a frame destroyed in between is Xlib's "BadWindow ... X_TranslateCoords".
// NOTE: only on a window openbox has let go and made override-redirect: openbox,
// framing a window mapped under this storm, may destroy its frame with the window
// still inside.
void vanishing_frames(StormClient* c, Window w, int frames) {
    set_override_redirect(c, w, true);
    XMapWindow(c->x, w);
    for (int i = 0; i < frames; i++) {
        const Window frame = XCreateSimpleWindow(c->x, c->root, 10 + i % 7, 10, 1400, 1000, 0, 0, 0);
        XReparentWindow(c->x, w, frame, 0, 0);
        XMoveWindow(c->x, w, 1 + i % 3, 0);
        XReparentWindow(c->x, w, c->root, 10, 10);
        XDestroyWindow(c->x, frame);
        if (i % 64 == 63) XFlush(c->x);
    }
    XUnmapWindow(c->x, w);
    set_override_redirect(c, w, false);
    XSync(c->x, False);
}

}  // namespace

// Another client unmaps and maps the game's window again while openbox iconifies
// and restores it, 300 rounds as fast as the server takes them, each followed by
// frames vanishing under the game's questions about them. The match goes on, and
// Esc ends the game as always.
TEST_F(DesktopGame, UnmapAndMinimiseStormLeavesTheMatchPlaying) {
    xdotool({ "windowactivate", "--sync", window });
    xdotool({ "key", "--window", window, "Return" });
    StormClient c;
    ASSERT_TRUE(open_storm_client(&c, display.name));
    const Window w = static_cast<Window>(strtoul(window.c_str(), nullptr, 10));
    for (int round = 0; round < 300; round++) {
        unmap_and_minimise(&c, w);
        ASSERT_TRUE(withdraw(&c, w, now_s() + picture_deadline_s))
            << "the window was not let go in round " << round << ": " << game_errors();
        vanishing_frames(&c, w, 60);
        XMapWindow(c.x, w);
        XSync(c.x, False);
        ASSERT_TRUE(game_running()) << "the game ended in round " << round << ": " << game_errors();
    }
    close_storm_client(&c);
    xdotool({ "windowmap", "--sync", window });
    xdotool({ "windowactivate", "--sync", window });
    ASSERT_TRUE(game_running()) << game_errors();
    xdotool({ "key", "--window", window, "Escape" });
    EXPECT_EQ(wait_background(&game, 120.0), 0) << game_errors();
    game.pid = 0;
    EXPECT_EQ(game_errors(), "");
}

// Another client destroys the game's window, at Ready and while a match runs (a
// window manager may destroy its frame with the window still inside): the game
// ends as when its window is closed, rather than running on unseen.
class WindowDestroyed : public DesktopGame, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowDestroyed, ByAnotherClientTheGameEndsAsWhenClosed) {
    xdotool({ "windowactivate", "--sync", window });
    if (GetParam()) xdotool({ "key", "--window", window, "Return" });
    Display* x = XOpenDisplay(display.name.c_str());
    ASSERT_NE(x, nullptr);
    XDestroyWindow(x, static_cast<Window>(strtoul(window.c_str(), nullptr, 10)));
    XSync(x, False);
    XCloseDisplay(x);
    EXPECT_EQ(wait_background(&game, 120.0), 0) << game_errors();
    game.pid = 0;
    EXPECT_EQ(game_errors(), "");
}

INSTANTIATE_TEST_SUITE_P(ReadyAndPlaying, WindowDestroyed, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Playing" : "AtReady"; });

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

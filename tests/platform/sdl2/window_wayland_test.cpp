// The game on a real Wayland compositor (weston nested in the test's Xvfb), held
// to what the same game shows on X11 in the same run: the same frames windowed
// and fullscreen, keys, Esc, a quiet start, a compositor that goes away, and
// SDL's own choice where both are offered.
#include <gtest/gtest.h>
#include <SDL.h>
#include <sys/wait.h>
#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "support/process.h"
#include "support/screen_dump.h"
#include "support/weston.h"
#include "support/window_watch.h"
#include "support/xvfb.h"

namespace {

// The screen and the compositor's output: 1920 x 1080 gives the 1389 x 994
// window of the X11 tests, unscaled.
constexpr int screen_width = 1920, screen_height = 1080;
// The compositor draws its pointer into the output: it is kept in the top-left
// corner (over the panel), and this box of it is left out of whole-output checks.
constexpr Rect pointer_box = { 0, 0, 32, 32 };

class WaylandWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(start_virtual_display(&display, screen_width, screen_height)) << "Xvfb is needed";
        tools = { "DISPLAY=" + display.name };
        x11_env = { "DISPLAY=" + display.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy" };
        banner = unscaled_banner_box(screen_width, screen_height);
        errors = testing::TempDir() + "wimbo-wayland-" + std::to_string(static_cast<long>(getpid())) + ".err";
    }
    void TearDown() override {
        if (game.pid > 0) wait_background(&game, 0.1);
        if (manager.pid > 0) wait_background(&manager, 0.1);
        if (other.pid > 0) wait_background(&other, 0.1);
        stop_nested_compositor(&weston);
        stop_virtual_display(&display);
        remove(errors.c_str());
    }
    std::string xdotool(const std::vector<std::string>& args) {
        return run_process("/usr/bin/xdotool", args, tools, 120.0).out;
    }
    // The game, its standard error into the errors file.
    bool start_game(const std::vector<std::string>& env) {
        return start_background(&game, "/bin/sh", { "-c", "exec \"$0\" --stage=2 2>\"$1\"", WIMBO_DASH_PATH, errors },
                                env);
    }
    std::string game_errors() { return read_file_bytes(errors); }
    // The game's X window of the size given, or "" when none shows.
    std::string find_x11_game_window(const std::string& size) {
        for (int tries = 0; tries < 600; tries++) {
            const std::string out = xdotool({ "search", "--onlyvisible", "--name", "^Wimbo Dash$" });
            for (size_t at = 0; at < out.size();) {
                const size_t end = out.find('\n', at);
                const std::string id = out.substr(at, end - at);
                if (!id.empty() && xdotool({ "getwindowgeometry", id }).find(size) != std::string::npos) return id;
                at = end == std::string::npos ? out.size() : end + 1;
            }
            usleep(100000);
        }
        return "";
    }
    // The X11 path's Ready frames, windowed and fullscreen, from the same game on
    // this display before the compositor starts. Without a window manager X11
    // has no fullscreen: openbox runs meanwhile.
    // With resized, also the frame of the window made smaller by resize_by.
    void capture_x11_frames(bool resized = false) {
        ASSERT_EQ(access("/usr/bin/openbox", X_OK), 0) << "openbox is needed (./test.sh installs it)";
        ASSERT_TRUE(start_background(&manager, "/usr/bin/openbox", {}, tools));
        bool managing = false;
        for (int tries = 0; tries < 600 && !managing; tries++) {
            const std::string wm = run_process("/usr/bin/xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }, tools).out;
            managing = wm.find("window id") != std::string::npos;
            if (!managing) usleep(100000);
        }
        ASSERT_TRUE(managing) << "openbox never took the display";
        ASSERT_TRUE(start_game(x11_env));
        const std::string window = find_x11_game_window("1389x994");
        ASSERT_FALSE(window.empty()) << "the game shows its X window";
        xdotool({ "windowfocus", "--sync", window });
        const WatchedWindow watched{ tools, window };
        ASSERT_TRUE(wait_until_still(watched, &x11_ready));
        ASSERT_EQ(x11_ready.width, 1389);
        if (resized) {
            xdotool({ "windowsize", "--sync", window, std::to_string(1389 + resize_by[0]),
                      std::to_string(994 + resize_by[1]) });
            Capture now;
            ASSERT_TRUE(wait_for_picture(
                watched, [](const Capture& c) { return c.width == 1389 + resize_by[0]; }, &now));
            ASSERT_TRUE(wait_until_still(watched, &x11_resized));
            ASSERT_EQ(x11_resized.height, 994 + resize_by[1]);
            int32_t x = 0, y = 0;
            ASSERT_FALSE(find_inside(x11_ready, x11_resized, &x, &y)) << "a frame of its own, not a part of Ready";
        }
        xdotool({ "key", "--window", window, "F11" });
        Capture now;
        ASSERT_TRUE(wait_for_picture(watched, [](const Capture& c) { return c.width == screen_width; }, &now));
        ASSERT_TRUE(wait_until_still(watched, &x11_fullscreen));
        ASSERT_EQ(x11_fullscreen.width, screen_width);
        // NOTE: not to the window by name. xdotool types into the focused window
        // through the X server (XTEST), and checks again for the release: the
        // game gone with the press, it sent the release to a window no more, and
        // Esc stayed down in the server. weston, given the focus next, took Esc
        // for held and dropped the next press of it as a repeat: the play test's
        // Esc never came.
        xdotool({ "key", "Escape" });
        ASSERT_EQ(wait_background(&game, 120.0), 0);
        EXPECT_EQ(game_errors(), "");
        wait_background(&manager, 0.1);  // the compositor's window is shown without one
    }
    void start_compositor() {
        ASSERT_TRUE(start_nested_compositor(&weston, display, screen_width, screen_height)) << "weston is needed";
        // The pointer away from where the game's window goes, and the keyboard
        // to the compositor, which hands it to the window it shows last.
        xdotool({ "mousemove", "--sync", "0", "0" });
        xdotool({ "windowfocus", "--sync", weston.window });
    }
    WatchedWindow output() { return WatchedWindow{ tools, weston.window }; }
    // Another X client's window over the compositor's, in the output's bottom
    // right corner (the game's window lies elsewhere, and the pointer's corner is
    // kept free: moved onto another window, the pointer stays drawn where it
    // last was in the output): given the X focus, it takes the
    // keyboard from the compositor and so from every client of it, as when the
    // user clicks out of a nested session. Its id, or "" when none showed.
    std::string start_clock() {
        if (!start_background(&other, "/usr/bin/xclock", { "-geometry", "24x24-0-0" }, tools)) return "";
        for (int tries = 0; tries < 600; tries++) {
            const std::string clock = xdotool({ "search", "--onlyvisible", "--class", "xclock" });
            if (!clock.empty()) return clock.substr(0, clock.find('\n'));
            usleep(100000);
        }
        return "";
    }
    // The X focus back to the compositor, and a click into the game's window as a
    // user would give it the keyboard (a click that once left the game inactive
    // for good: see pass_input_through). The pointer then goes back to its corner.
    // NOTE: the X focus alone once gave the keyboard to no window on a loaded
    // machine: no key reached the game after it.
    void give_focus_back(const WatchedWindow& area) {
        xdotool({ "windowfocus", "--sync", weston.window });
        xdotool({ "mousemove", "--sync", std::to_string(area.crop.left + 40), std::to_string(area.crop.top + 40),
                  "click", "1", "mousemove", "--sync", "0", "0" });
    }
    bool game_running() {
        int status = 0;
        return game.pid > 0 && waitpid(game.pid, &status, WNOHANG) == 0;
    }
    // The Ready frame as the lab draws it, the one the X11 window tests hold the game to.
    Capture lab_ready() {
        Capture ready;
        EXPECT_TRUE(lab_shot({ "--monitor", "1920x1080", "--stage", "2", "--ready" }, testing::TempDir(), &ready));
        return ready;
    }
    Capture lab_paused() {
        Capture paused;
        EXPECT_TRUE(lab_shot({ "--monitor", "1920x1080", "--stage", "2", "--steps", "1", "--pause" },
                             testing::TempDir(), &paused));
        return paused;
    }
    // Waits until the output shows the picture (the game's client area) somewhere
    // and has settled; *area is then that part of the output.
    // NOTE: the frame's surface is committed apart from SDL's, and the compositor
    // places a window (shown, or back from fullscreen) as SDL's surface commits:
    // for a moment the frame can show where the window stood before. An area
    // taken then never shows the window again (seen on a loaded machine: R
    // "never" brought back Ready).
    bool wait_for_area_showing(const Capture& picture, WatchedWindow* area) {
        int32_t x = 0, y = 0;
        for (int tries = 0; tries < 10; tries++) {
            Capture last, settled;
            if (!wait_for_picture(output(), [&](const Capture& c) { return find_inside(c, picture, &x, &y); }, &last))
                return false;
            if (!wait_until_still(output(), &settled) || !find_inside(settled, picture, &x, &y)) continue;
            *area = output();
            area->crop = Rect{ x, y, x + picture.width, y + picture.height };
            return true;
        }
        return false;
    }
    // The PAUSED banner shows and the picture stands still; *paused gets it.
    bool wait_until_paused(const WatchedWindow& area, const Capture& paused_look, Capture* paused) {
        Capture now;
        return wait_for_picture(area, [&](const Capture& c) { return same_inside(c, paused_look, banner); }, &now) &&
               wait_until_still(area, paused) && same_inside(*paused, paused_look, banner);
    }
    bool back_to_ready(const WatchedWindow& area) {
        xdotool({ "key", "r" });
        Capture now;
        return wait_for_picture(area, [&](const Capture& c) { return c.pixels == x11_ready.pixels; }, &now);
    }
    VirtualDisplay display = {};
    NestedCompositor weston = {};
    std::vector<std::string> tools, x11_env;
    BackgroundProcess game = {}, manager = {}, other = {};
    Rect banner = {};
    std::string errors;
    Capture x11_ready, x11_fullscreen, x11_resized;
    // The user's resize: the window's bottom right corner dragged by this much.
    static constexpr int32_t resize_by[2] = { -200, -100 };

    // The X11 path's frames taken, then the game on weston alone until its window
    // shows the X11 path's Ready frame (area: where).
    void show_ready_on_wayland(WatchedWindow* area, bool resized = false) {
        capture_x11_frames(resized);
        if (HasFatalFailure()) return;
        start_compositor();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(start_game(wayland_client_env(weston)));
        ASSERT_TRUE(wait_for_area_showing(x11_ready, area)) << "the window shows the X11 path's Ready frame";
    }
};

// The window comes up on Wayland alone with the X11 path's Ready frame, and a
// request to end closes it as it closes the X11 window.
TEST_F(WaylandWindow, ShowsTheX11ReadyFrameOnADesktopWithoutX) {
    WatchedWindow area;
    show_ready_on_wayland(&area);
    if (HasFatalFailure()) return;
    kill(game.pid, SIGTERM);
    EXPECT_EQ(wait_background(&game, 120.0), 0);
    EXPECT_EQ(game_errors(), "") << "nothing is printed";
}

// NOTE: as in the X11 window tests, a running match is never left to the
// watching (it is lost some 11 seconds in): each check starts from Ready, and
// keys that must reach a running match go in the same breath as Enter.
TEST_F(WaylandWindow, ShowsTheX11FramesAndPlaysOnADesktopWithoutX) {
    Capture paused_look;
    ASSERT_TRUE(lab_shot({ "--monitor", "1920x1080", "--stage", "2", "--steps", "1", "--pause" }, testing::TempDir(),
                         &paused_look));
    WatchedWindow area;
    show_ready_on_wayland(&area);
    if (HasFatalFailure()) return;

    xdotool({ "key", "F11" });
    Capture now;
    EXPECT_TRUE(wait_for_picture(
        output(), [&](const Capture& c) { return same_outside(c, x11_fullscreen, pointer_box); }, &now))
        << "fullscreen shows the X11 path's fullscreen frame";
    xdotool({ "key", "F11" });
    ASSERT_TRUE(wait_for_area_showing(x11_ready, &area)) << "and back in a window, its Ready frame";

    xdotool({ "key", "Return" });
    EXPECT_TRUE(wait_until_stepped(area, x11_ready, banner)) << "the goats run once Enter is pressed";
    ASSERT_TRUE(back_to_ready(area)) << "R brings back Ready";
    xdotool({ "key", "Return", "p" });
    Capture paused;
    EXPECT_TRUE(wait_until_paused(area, paused_look, &paused)) << "P pauses";
    xdotool({ "key", "p" });
    EXPECT_TRUE(wait_until_stepped(area, paused, banner)) << "P resumes";

    xdotool({ "key", "Escape" });
    EXPECT_EQ(wait_background(&game, 120.0), 0);
    EXPECT_EQ(game_errors(), "") << "nothing is printed";
}

// As on X11: a key already down when the window gets the keyboard is no press,
// neither at the first focus nor when the focus comes back.
TEST_F(WaylandWindow, KeysHeldBeforeTheWindowHadTheFocusAreNoPresses) {
    const Capture ready = lab_ready();
    start_compositor();
    if (HasFatalFailure()) return;
    // Enter still down from starting the game in a terminal: the compositor hands
    // the new window the keyboard with Enter among the keys held.
    xdotool({ "keydown", "Return" });
    ASSERT_TRUE(start_game(wayland_client_env(weston)));
    WatchedWindow area;
    ASSERT_TRUE(wait_for_area_showing(ready, &area)) << "the held Enter started the match";
    Capture settled;
    EXPECT_TRUE(wait_until_still(area, &settled) && settled.pixels == ready.pixels)
        << "the held Enter started the match";
    xdotool({ "keyup", "Return" });
    xdotool({ "key", "Return" });
    EXPECT_TRUE(wait_until_stepped(area, ready, banner)) << "a press made in the window starts the match";

    // Esc pressed while another window had the focus, still down when the game
    // gets the keyboard back.
    const std::string clock = start_clock();
    ASSERT_FALSE(clock.empty()) << "xclock is needed";
    xdotool({ "windowfocus", "--sync", clock });
    xdotool({ "keydown", "Escape" });
    give_focus_back(area);
    // R, sent after the focus came back, brings back Ready: once it shows, the
    // game has handled the focus and the held Esc before it.
    xdotool({ "key", "r" });
    Capture now;
    EXPECT_TRUE(wait_for_picture(area, [&](const Capture& c) { return c.pixels == ready.pixels; }, &now))
        << "the game stopped answering after the held Esc";
    EXPECT_TRUE(game_running()) << "the held Esc closed the game";
    xdotool({ "keyup", "Escape" });
    xdotool({ "key", "Escape" });
    EXPECT_EQ(wait_background(&game, 120.0), 0);
    EXPECT_EQ(game_errors(), "") << "nothing is printed";
}

// As on X11: the keyboard taken away pauses the running match, and given back
// it resumes nothing by itself.
TEST_F(WaylandWindow, LosingTheFocusPausesTheRunningMatch) {
    const Capture ready = lab_ready(), paused_look = lab_paused();
    start_compositor();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_game(wayland_client_env(weston)));
    WatchedWindow area;
    ASSERT_TRUE(wait_for_area_showing(ready, &area));
    const std::string clock = start_clock();
    ASSERT_FALSE(clock.empty()) << "xclock is needed";
    xdotool({ "windowfocus", "--sync", weston.window });
    // One xdotool run sends Enter and moves the focus: the game hears of the
    // focus change right after Enter, long before the match could end.
    xdotool({ "key", "Return", "windowfocus", "--sync", clock });
    Capture paused;
    EXPECT_TRUE(wait_until_paused(area, paused_look, &paused)) << "losing the focus pauses";
    give_focus_back(area);
    Capture back;
    EXPECT_TRUE(wait_until_still(area, &back) && back.pixels == paused.pixels)
        << "regaining the focus does not resume";
    xdotool({ "key", "p" });
    EXPECT_TRUE(wait_until_stepped(area, paused, banner)) << "P resumes once the focus is back";
    xdotool({ "key", "Escape" });
    EXPECT_EQ(wait_background(&game, 120.0), 0);
    EXPECT_EQ(game_errors(), "") << "nothing is printed";
}

// The user drags the window's corner smaller and back (weston: the right button
// with the Super key held): the frame follows as on X11 at the same size.
TEST_F(WaylandWindow, ResizedByTheUserTheFrameFollowsAsOnX11) {
    WatchedWindow area;
    show_ready_on_wayland(&area, true);
    if (HasFatalFailure()) return;
    // NOTE: weston hands a window one new size at a time, the next once the
    // window has drawn the last, and the button let go before then ends the
    // resize at the size before (seen on weston 14 on 2 cores: the drag stopped
    // half way). A hand holds the button until the window has followed: the
    // output changed and then still, the button is let go.
    const auto drag = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
        Capture before, now;
        ASSERT_TRUE(wait_until_still(output(), &before));
        xdotool({ "keydown", "super", "mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "3",
                  "mousemove", "--sync", std::to_string(x + dx / 2), std::to_string(y + dy / 2), "mousemove",
                  "--sync", std::to_string(x + dx), std::to_string(y + dy) });
        EXPECT_TRUE(wait_for_picture(output(), [&](const Capture& c) { return c.pixels != before.pixels; }, &now));
        EXPECT_TRUE(wait_until_still(output(), &now));
        xdotool({ "mouseup", "3", "keyup", "super", "mousemove", "--sync", "0", "0" });
    };
    const int32_t x = area.crop.right - 100, y = area.crop.bottom - 100;
    drag(x, y, resize_by[0], resize_by[1]);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(wait_for_area_showing(x11_resized, &area)) << "made smaller, the X11 path's frame of that size";
    drag(x + resize_by[0], y + resize_by[1], -resize_by[0], -resize_by[1]);
    EXPECT_TRUE(wait_for_area_showing(x11_ready, &area)) << "made larger again, the X11 path's Ready frame";
    xdotool({ "key", "Escape" });
    EXPECT_EQ(wait_background(&game, 120.0), 0);
    EXPECT_EQ(game_errors(), "") << "nothing is printed";
}

// The compositor goes away under the game, as when a session ends or crashes.
TEST_F(WaylandWindow, ACompositorGoneEndsTheGameWithItsOwnLine) {
    start_compositor();
    if (HasFatalFailure()) return;
    // Wayland named, with an X display around too: no X is touched.
    std::vector<std::string> env = wayland_client_env(weston);
    env.push_back("DISPLAY=" + display.name);
    env.push_back("SDL_VIDEODRIVER=wayland");
    ASSERT_TRUE(start_game(env));
    Capture ready;
    ASSERT_TRUE(lab_shot({ "--monitor", "1920x1080", "--stage", "2", "--ready" }, testing::TempDir(), &ready));
    WatchedWindow area;
    ASSERT_TRUE(wait_for_area_showing(ready, &area));
    EXPECT_EQ(game_errors(), "") << "nothing is printed on start";
    stop_nested_compositor(&weston, true);
    EXPECT_EQ(wait_background(&game, 120.0), 1);
    EXPECT_EQ(game_errors(), "wimbo-dash: the window's event queue failed\n");
}

// X and Wayland both offered, nothing named: the driver is SDL's choice (X11
// first for SDL 2, Wayland first for a build that prefers it), and either way the
// window shows its frame and nothing is printed.
TEST_F(WaylandWindow, BothOfferedTheChoiceIsSdls) {
    start_compositor();
    if (HasFatalFailure()) return;
    bool x11_first = false;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const char* name = SDL_GetVideoDriver(i);
        if (strcmp(name, "x11") == 0 || strcmp(name, "wayland") == 0) {
            x11_first = strcmp(name, "x11") == 0;
            break;
        }
    }
    std::vector<std::string> env = wayland_client_env(weston);
    env.push_back("DISPLAY=" + display.name);
    ASSERT_TRUE(start_game(env));
    Capture ready;
    ASSERT_TRUE(lab_shot({ "--monitor", "1920x1080", "--stage", "2", "--ready" }, testing::TempDir(), &ready));
    Capture now;
    if (x11_first) {
        const std::string window = find_x11_game_window("1389x994");
        ASSERT_FALSE(window.empty()) << "SDL took X11: the game's X window shows";
        EXPECT_TRUE(wait_for_picture(
            WatchedWindow{ tools, window }, [&](const Capture& c) { return c.pixels == ready.pixels; }, &now));
        xdotool({ "key", "--window", window, "Escape" });
    } else {
        WatchedWindow area;
        ASSERT_TRUE(wait_for_area_showing(ready, &area)) << "SDL took Wayland: the window shows in the compositor";
        xdotool({ "key", "Escape" });
    }
    EXPECT_EQ(wait_background(&game, 120.0), 0);
    EXPECT_EQ(game_errors(), "");
}

}  // namespace

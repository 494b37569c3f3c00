// The game's window under abuse on a private X server: key storms with
// auto-repeat, focus flapping, absurd window sizes, hiding and restoring. The
// game must never crash, never move while it is not the active window, and
// still end with exit code 0 on Esc.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include "support/process.h"
#include "support/window_watch.h"
#include "support/xvfb.h"
// Last: Xlib's macros (None, True, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace {

// A 1920 x 1080 screen gives the game a 1389 x 994 window.
constexpr const char* game_size = "1389x994";

// Fullscreen requests to the window manager, as any client listening on the root
// window sees them.
struct FullscreenRequests {
    Display* x = nullptr;
    Atom state = 0, fullscreen = 0;
    int count = 0;                 // requests seen
    bool last_fullscreen = false;  // what the latest one asked for
    bool listen(const std::string& display_name) {
        x = XOpenDisplay(display_name.c_str());
        if (!x) return false;
        state = XInternAtom(x, "_NET_WM_STATE", False);
        fullscreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
        XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
        XSync(x, False);
        return true;
    }
    // Takes in every request the server has passed on by now.
    void read() {
        XSync(x, False);
        while (XPending(x) > 0) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type != ClientMessage || e.xclient.message_type != state ||
                static_cast<Atom>(e.xclient.data.l[1]) != fullscreen)
                continue;
            count++;
            last_fullscreen = e.xclient.data.l[0] == 1;  // _NET_WM_STATE_ADD
        }
    }
    ~FullscreenRequests() {
        if (x) XCloseDisplay(x);
    }
};

// The key presses the X server sends to a window, as another client selecting
// them sees them: a held key's auto-repeat is counted, not timed.
struct KeyPresses {
    Display* x = nullptr;
    bool watch(const std::string& display_name, const std::string& window_id) {
        x = XOpenDisplay(display_name.c_str());
        if (!x) return false;
        XSelectInput(x, static_cast<Window>(strtoul(window_id.c_str(), nullptr, 10)), KeyPressMask);
        XSync(x, False);
        return true;
    }
    // Waits until the key (an X key name) has been pressed count times since the
    // last call, auto-repeats included; false at the deadline.
    bool wait_for(const char* key, int count, double deadline_s) {
        const KeyCode code = XKeysymToKeycode(x, XStringToKeysym(key));
        const double end = now_s() + deadline_s;
        for (int seen = 0; seen < count;) {
            if (XPending(x) == 0) {
                if (now_s() > end) return false;
                pollfd connection = { ConnectionNumber(x), POLLIN, 0 };
                poll(&connection, 1, 100);
                continue;
            }
            XEvent e;
            XNextEvent(x, &e);
            if (e.type == KeyPress && e.xkey.keycode == code) seen++;
        }
        return true;
    }
    static double now_s() {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }
    ~KeyPresses() {
        if (x) XCloseDisplay(x);
    }
};

class AbusedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(start_virtual_display(&display, 1920, 1080)) << "Xvfb is needed";
        env = { "DISPLAY=" + display.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy" };
        ASSERT_TRUE(lab_ready_screen("1920x1080", testing::TempDir(), &ready));
        start_game();
    }
    void start_game() {
        ASSERT_TRUE(start_background(&game, WIMBO_DASH_PATH, {}, env));
        window = find_game_window();
        ASSERT_FALSE(window.empty()) << "the game's window never appeared";
        focus_game();
    }
    void TearDown() override {
        if (game.pid > 0) wait_background(&game, 0.1);
        if (other.pid > 0) wait_background(&other, 0.1);
        stop_virtual_display(&display);
    }

    ProcessResult xdotool(const std::vector<std::string>& args, double timeout_s = 30.0) {
        return run_process("/usr/bin/xdotool", args, env, timeout_s);
    }
    // The game measures its frame on a small hidden window first, which may be
    // seen for a moment; the game's own window is the one of the layout's size.
    std::string find_game_window() {
        for (int attempt = 0; attempt < 200; attempt++) {
            std::istringstream ids(xdotool({ "search", "--onlyvisible", "--name", "^Wimbo Dash$" }).out);
            for (std::string id; std::getline(ids, id);) {
                if (xdotool({ "getwindowgeometry", id }).out.find(game_size) != std::string::npos) return id;
            }
            usleep(100000);
        }
        return "";
    }
    void focus_game() {
        xdotool({ "windowfocus", "--sync", window });
    }
    // Keys through the X test extension, as a keyboard types them, to the focused
    // window; false (and a failure) unless every one was typed.
    // NOTE: xdotool killed half-way leaves the key it was typing held down in the
    // X server, and the next press of that key is then taken for auto-repeat: a
    // storm cut short at a fixed time (as a loaded machine once did, at 120 s)
    // silently swallowed a later toggle. The deadline grows with the keys and
    // only bounds a failure.
    bool keys(const std::vector<std::string>& names, int delay_ms = 0) {
        std::vector<std::string> args = { "key", "--clearmodifiers", "--delay", std::to_string(delay_ms) };
        args.insert(args.end(), names.begin(), names.end());
        const double deadline_s = 120.0 + 0.1 * static_cast<double>(names.size());
        const ProcessResult r = xdotool(args, deadline_s);
        const bool typed = r.exit_code == 0 && !r.timed_out;
        EXPECT_TRUE(typed) << "xdotool did not type its " << names.size() << " keys"
                           << (r.timed_out ? " by the deadline" : "") << ": " << r.err;
        return typed;
    }
    // Holds a key down until the X server has repeated it this many times, then
    // lets it go.
    void hold_until_repeated(const char* key, int repeats) {
        KeyPresses presses;
        ASSERT_TRUE(presses.watch(display.name, window));
        ASSERT_EQ(xdotool({ "keydown", key }).exit_code, 0);
        EXPECT_TRUE(presses.wait_for(key, 1 + repeats, picture_deadline_s)) << key << " never repeated";
        ASSERT_EQ(xdotool({ "keyup", key }).exit_code, 0);
    }
    WatchedWindow watched() { return WatchedWindow{ env, window }; }
    // Whether the game still runs; looks without waiting or killing.
    bool game_running() {
        int status = 0;
        if (game.pid <= 0) return false;
        if (waitpid(game.pid, &status, WNOHANG) == 0) return true;
        game.pid = 0;
        ADD_FAILURE() << "the game ended: " << (WIFSIGNALED(status) ? "signal " : "exit code ")
                      << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        return false;
    }
    // Whether the match stands still: once a late repaint (slow under the
    // sanitizers, later still on a loaded machine) has settled, the picture
    // stays the same. A running match never settles: its goats move every 10 ms.
    bool stands_still() { return wait_until_still(watched()); }
    // Only after back_to_ready and Enter: steps change the picture from Ready.
    void expect_moving(const std::string& when) {
        EXPECT_TRUE(wait_until_stepped(watched(), ready, unscaled_banner_box(1920, 1080)))
            << "the match should run " << when;
    }
    void start_clock() {
        ASSERT_TRUE(start_background(&other, "/usr/bin/xclock", { "-geometry", "100x100+0+0" }, env));
        for (int attempt = 0; attempt < 100 && clock_window.empty(); attempt++) {
            std::string out = xdotool({ "search", "--onlyvisible", "--class", "xclock" }).out;
            clock_window = out.substr(0, out.find('\n'));
            if (clock_window.empty()) usleep(100000);
        }
        ASSERT_FALSE(clock_window.empty());
    }
    void focus_clock() {
        xdotool({ "windowfocus", "--sync", clock_window });
    }
    // R brings back Ready, whatever went before: a known state, unlike a match
    // that was left running and may since have ended by the rules.
    void back_to_ready(const std::string& when) {
        focus_game();
        keys({ "r" });
        Capture shown;
        EXPECT_TRUE(wait_for_picture(watched(), [&](const Capture& c) { return c.pixels == ready.pixels; }, &shown))
            << "R never brought back Ready " << when;
    }
    // Ready stands still and Enter starts it: the game still answers its keys
    // after whatever went before.
    void expect_still_playable(const char* after) {
        back_to_ready(std::string("after ") + after);
        Capture shown;
        EXPECT_TRUE(wait_until_still(watched(), &shown) && shown.pixels == ready.pixels)
            << "Ready stands still after " << after;
        keys({ "Return" });
        expect_moving(std::string("after ") + after);
    }
    void expect_esc_ends_with_0() {
        focus_game();
        keys({ "Escape" });
        EXPECT_EQ(wait_background(&game, 30.0), 0) << "Esc must end the game with exit code 0";
        game.pid = 0;
    }

    VirtualDisplay display = {};
    std::vector<std::string> env;
    BackgroundProcess game = {}, other = {};
    std::string window, clock_window;
    Capture ready;  // the Ready screen as the lab draws it for this screen
};

}  // namespace

TEST_F(AbusedWindow, KeyStormsWithAutoRepeat) {
    // Every key the game knows (Esc aside), keys it ignores, modifiers, the
    // fullscreen toggles (an even number of each, so the window ends as it
    // began) and held keys, mixed by a fixed generator.
    const std::vector<std::string> pool = { "Up",     "Down",   "Left",     "Right",  "Return", "space",
                                            "p",      "r",      "a",        "Tab",    "BackSpace", "F1",
                                            "shift+Up", "ctrl+p", "alt+Left", "KP_Enter", "Home",  "5" };
    uint32_t rng = 12345;
    for (int storm = 0; storm < 3; storm++) {
        std::vector<std::string> storm_keys;
        for (int i = 0; i < 300; i++) {
            rng = rng * 1103515245u + 12345u;
            storm_keys.push_back(pool[(rng >> 16) % pool.size()]);
        }
        storm_keys.insert(storm_keys.begin() + 100, { "F11", "F11" });
        storm_keys.insert(storm_keys.begin() + 200, { "alt+Return", "alt+Return" });
        ASSERT_TRUE(keys(storm_keys, 1));  // a few hundred keys per second
        // Held keys: the server's auto-repeat (each key held until it has
        // repeated a few times), and presses of keys already down.
        hold_until_repeated("Up", 4);
        ASSERT_EQ(xdotool({ "keydown", "Left", "keydown", "Left", "keydown", "Left", "keyup", "Left" }).exit_code, 0);
        hold_until_repeated("Return", 2);
        ASSERT_TRUE(game_running()) << "in storm " << storm;
    }
    expect_still_playable("the key storms");
    expect_esc_ends_with_0();
}

// Without a window manager, fullscreen and straight back within a millisecond:
// the window is its old size again, and it must show the whole layout at that
// size, not the screen's layout cut to it.
TEST_F(AbusedWindow, FullscreenAndBackAtOnceShowsTheWholeLayout) {
    for (int round = 0; round < 3; round++) {
        focus_game();
        keys({ "F11", "F11" }, 1);
        keys({ "alt+Return", "alt+Return" }, 1);
        ASSERT_TRUE(game_running()) << "in round " << round;
        back_to_ready("after fullscreen and back, round " + std::to_string(round));
    }
    expect_esc_ends_with_0();
}

// Without a window manager SDL waits a tenth of a second in every fullscreen
// switch for one to answer. A storm of toggles typed faster than that used to be
// carried out one by one, and Esc came minutes late; the toggles that come during
// a switch now merge. With no manager to act on them the window keeps its size:
// the state the game asks for is read from the requests it sends to the root window.
TEST_F(AbusedWindow, FullscreenStormMergesAndEndsAsTheTogglesAddUp) {
    FullscreenRequests requests;
    ASSERT_TRUE(requests.listen(display.name));
    // Enter, and the picture leaves Ready: the game has handled every key before it.
    // (One changed picture is enough, even where the match ends at once.)
    const auto leave_ready = [&](const std::string& when) {
        keys({ "Return" });
        Capture shown;
        EXPECT_TRUE(wait_for_picture(watched(), [&](const Capture& c) { return c.pixels != ready.pixels; }, &shown))
            << "Enter never left Ready " << when;
    };
    // From Ready, where neither the arrows nor P change anything. A millisecond
    // between keys keeps most F11 presses from being taken for auto-repeat (below).
    std::vector<std::string> storm = { "r" };
    for (int i = 0; i < 1500; i++) storm.insert(storm.end(), { "Up", "Left", "p", "F11" });
    ASSERT_TRUE(keys(storm, 1));
    leave_ready("after the storm");

    // SDL takes a key pressed again within 2 ms of its release for auto-repeat,
    // which the game ignores, so what the storm added up to is not known here.
    // Toggles of different keys typed at once are each a request: they add up
    // from whatever the storm left.
    const struct {
        std::vector<std::string> toggles;
        bool flips;
    } tails[] = { { { "F11", "alt+Return", "alt+KP_Enter" }, true }, { { "F11", "alt+Return" }, false } };
    for (const auto& tail : tails) {
        SCOPED_TRACE(testing::Message() << tail.toggles.size() << " toggles at once");
        requests.read();
        const bool before = requests.last_fullscreen;
        std::vector<std::string> typed = tail.toggles;
        typed.push_back("r");
        focus_game();
        ASSERT_TRUE(keys(typed));
        // Ready shows once R was handled, and with it the toggles before it: their
        // switch comes before the frame that shows Ready.
        Capture shown;
        EXPECT_TRUE(wait_for_picture(watched(), [&](const Capture& c) { return c.pixels == ready.pixels; }, &shown))
            << "R never brought back Ready";
        requests.read();
        EXPECT_EQ(requests.last_fullscreen, tail.flips ? !before : before)
            << "after " << requests.count << " switches in all";
        leave_ready("after the toggles");
    }
    expect_esc_ends_with_0();
}

TEST_F(AbusedWindow, FocusFlappingNeverAdvancesWhileAway) {
    start_clock();
    for (int round = 0; round < 6; round++) {
        // A fresh match each round: the one the keys below started runs as soon
        // as the focus is back, and on a slow machine it may have ended by the
        // rules (lost or won, standing still) before anything looks at it.
        back_to_ready("in round " + std::to_string(round));
        keys({ "Return" });
        expect_moving("with the focus in round " + std::to_string(round));
        focus_clock();
        EXPECT_TRUE(stands_still()) << "the match moved without the focus in round " << round;
        focus_game();
        EXPECT_TRUE(stands_still()) << "regaining the focus must not resume, round " << round;
        focus_clock();
        // Keys sent straight to the inactive window reach the game and start the
        // match again, but it must not move until the window is active.
        xdotool({ "key", "--window", window, "Return", "Up", "space" });
        EXPECT_TRUE(stands_still()) << "keys to the inactive window made it move in round " << round;
    }
    // Rapid flapping, then away for good.
    for (int i = 0; i < 40; i++) xdotool({ "windowfocus", i % 2 ? clock_window : window });
    focus_clock();
    EXPECT_TRUE(stands_still()) << "the match moved without the focus after rapid flapping";
    expect_still_playable("focus flapping");
    expect_esc_ends_with_0();
}

TEST_F(AbusedWindow, ResizedToOnePixelAndToHugeSizes) {
    keys({ "Return" });
    const std::vector<std::vector<std::string>> sizes = {
        { "1", "1" }, { "8192", "8192" }, { "1", "1" }, { "32767", "32767" }, { "20000", "1" }, { "1", "20000" },
        { "1389", "994" },
    };
    for (const auto& s : sizes) {
        xdotool({ "windowsize", window, s[0], s[1] });
        usleep(700000);
        ASSERT_TRUE(game_running()) << "at " << s[0] << "x" << s[1];
    }
    std::string geometry = xdotool({ "getwindowgeometry", window }).out;
    ASSERT_NE(geometry.find(game_size), std::string::npos) << geometry;
    expect_still_playable("the resizing");
    expect_esc_ends_with_0();
}

// At 16384 x 16384 a whole paint is a thousand times the normal one: it is
// presented a few bands a paint, and Esc between them ends the game. (The
// time from Esc to the end is printed; bench/huge_window_bench measures the
// paints themselves.)
TEST_F(AbusedWindow, EscAtTheLargestDrawnSizeEndsTheGame) {
    keys({ "Return" });
    ASSERT_EQ(xdotool({ "windowsize", "--sync", window, "16384", "16384" }).exit_code, 0);
    ASSERT_TRUE(game_running()) << "at 16384 x 16384";
    const double pressed = KeyPresses::now_s();
    keys({ "Escape" });
    EXPECT_EQ(wait_background(&game, 120.0), 0) << "Esc must end the game with exit code 0";
    game.pid = 0;
    printf("Esc to the game's end at 16384 x 16384: %.3f s\n", KeyPresses::now_s() - pressed);
}

TEST_F(AbusedWindow, MinimisedAndRestoredNeverAdvancesWhileHidden) {
    for (int round = 0; round < 4; round++) {
        back_to_ready("before minimising");  // a fresh match, far from its end
        keys({ "Return" });
        expect_moving("before minimising");
        // Without a window manager a minimise request alone changes nothing,
        // so the window is also taken off the screen as a manager would.
        xdotool({ "windowminimize", window });
        xdotool({ "windowunmap", "--sync", window });
        usleep(700000);
        ASSERT_TRUE(game_running()) << "while hidden";
        xdotool({ "windowmap", "--sync", window });
        focus_game();
        // The hidden time paused the match: it stands until a key resumes it.
        EXPECT_TRUE(stands_still()) << "the match moved while hidden or after coming back, round " << round;
    }
    expect_still_playable("minimising and restoring");
    expect_esc_ends_with_0();
}

TEST_F(AbusedWindow, EscWhileRunningEndsWithExitCode0EveryTime) {
    // Esc among other keys while the match runs and another client keeps the X
    // server busy: the window is destroyed while X requests about it may still
    // be on their way. That used to end the game with exit code 1 now and then.
    ASSERT_TRUE(start_background(&other, "/bin/sh", { "-c", "while :; do xwd -root -silent >/dev/null; done" }, env));
    for (int run = 0; run < 8; run++) {
        if (run > 0) start_game();
        keys({ "Return" });
        // Running, so that Esc comes while X requests about the window are on their way.
        EXPECT_TRUE(wait_until_stepped(watched(), ready, unscaled_banner_box(1920, 1080))) << "run " << run;
        keys({ "Up", "Left", "p", "Escape" });
        EXPECT_EQ(wait_background(&game, 30.0), 0) << "run " << run;
        game.pid = 0;
    }
}

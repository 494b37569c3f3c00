// The game's window under abuse on a private X server: key storms with
// auto-repeat, focus flapping, absurd window sizes, hiding and restoring. The
// game must never crash, never move while it is not the active window, and
// still end with exit code 0 on Esc.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>
#include "support/process.h"
#include "support/xvfb.h"

namespace {

// A 1920 x 1080 screen gives the game a 1389 x 994 window.
constexpr const char* game_size = "1389x994";

class AbusedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(start_virtual_display(&display, 1920, 1080)) << "Xvfb is needed";
        env = { "DISPLAY=" + display.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy" };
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
        usleep(200000);
    }
    // Keys through the X test extension, as a keyboard types them, to the focused window.
    void keys(const std::vector<std::string>& names, int delay_ms = 0) {
        std::vector<std::string> args = { "key", "--clearmodifiers", "--delay", std::to_string(delay_ms) };
        args.insert(args.end(), names.begin(), names.end());
        xdotool(args, 120.0);
    }
    // The window's pixels as xwd dumps them; equal dumps are equal pictures.
    std::string dump() {
        ProcessResult r = run_process("/usr/bin/xwd", { "-id", window, "-silent" }, env, 30.0);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_GT(r.out.size(), 1000u);
        return r.out;
    }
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
    // sanitizers) has settled, the picture stays the same for a while. A
    // running match never settles: its goats move a few pixels every 10 ms.
    bool stands_still() {
        std::string before = dump();
        for (int attempt = 0; attempt < 10; attempt++) {
            usleep(300000);
            std::string now = dump();
            if (now == before) {
                usleep(400000);
                return dump() == now;
            }
            before = now;
        }
        return false;
    }
    void expect_moving(const char* when) {
        std::string before = dump();
        usleep(400000);
        EXPECT_NE(before, dump()) << "the match should run " << when;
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
        usleep(150000);
    }
    // Back to a known state (Ready, which never moves), then start: the game
    // still answers its keys after whatever went before.
    void expect_still_playable(const char* after) {
        focus_game();
        keys({ "r" });
        usleep(300000);
        EXPECT_TRUE(stands_still()) << "Ready stands still after " << after;
        keys({ "Return" });
        usleep(200000);
        expect_moving(after);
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
        keys(storm_keys, 1);  // a few hundred keys per second
        // Held keys: the server's auto-repeat, and presses of keys already down.
        xdotool({ "keydown", "Up", "sleep", "0.7", "keyup", "Up", "keydown", "Left", "keydown", "Left", "keydown",
                  "Left", "keyup", "Left", "keydown", "Return", "sleep", "0.5", "keyup", "Return" });
        ASSERT_TRUE(game_running()) << "in storm " << storm;
    }
    expect_still_playable("the key storms");
    expect_esc_ends_with_0();
}

TEST_F(AbusedWindow, FocusFlappingNeverAdvancesWhileAway) {
    start_clock();
    focus_game();
    keys({ "Return" });
    for (int round = 0; round < 6; round++) {
        focus_game();
        keys({ "Return" });  // start or resume
        expect_moving("with the focus");
        focus_clock();
        EXPECT_TRUE(stands_still()) << "the match moved without the focus in round " << round;
        focus_game();
        EXPECT_TRUE(stands_still()) << "regaining the focus must not resume, round " << round;
        focus_clock();
        // Keys sent straight to the inactive window reach the game and start the
        // match again, but it must not move until the window is active.
        xdotool({ "key", "--window", window, "Return", "Up", "space" });
        usleep(200000);
        EXPECT_TRUE(stands_still()) << "keys to the inactive window made it move in round " << round;
    }
    // Rapid flapping, then away for good.
    for (int i = 0; i < 40; i++) xdotool({ "windowfocus", i % 2 ? clock_window : window });
    focus_clock();
    usleep(300000);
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

TEST_F(AbusedWindow, MinimisedAndRestoredNeverAdvancesWhileHidden) {
    for (int round = 0; round < 4; round++) {
        focus_game();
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
        usleep(600000);
        keys({ "Up", "Left", "p", "Escape" });
        EXPECT_EQ(wait_background(&game, 30.0), 0) << "run " << run;
        game.pid = 0;
    }
}

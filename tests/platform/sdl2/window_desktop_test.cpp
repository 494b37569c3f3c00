// The game's window on desktops unlike the plain test screen: displays of 8, 16
// and 30 bits a pixel, a key still held from the terminal that started the game,
// a standard stream closed by the shell that started it, and a window manager
// that frames the window beside a bottom panel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include "app/window_placement.h"
#include "core/arena.h"
#include "render/screen_layout.h"
#include "support/process.h"
#include "support/screen_dump.h"
#include "support/window_watch.h"
#include "support/xvfb.h"

namespace {

class WindowDesktop : public ::testing::Test {
protected:
    void start_display(int width, int height, int depth = 24) {
        ASSERT_TRUE(start_virtual_display(&display, width, height, depth)) << "Xvfb is needed";
        env = { "DISPLAY=" + display.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy" };
    }
    void TearDown() override {
        if (game.pid > 0) wait_background(&game, 0.1);
        if (other.pid > 0) wait_background(&other, 0.1);
        if (manager.pid > 0) wait_background(&manager, 0.1);
        stop_virtual_display(&display);
    }
    ProcessResult run(const std::string& program, const std::vector<std::string>& args) {
        return run_process(program, args, env, 30.0);
    }
    std::string xdotool(const std::vector<std::string>& args) { return run("/usr/bin/xdotool", args).out; }
    // The game's visible window once it has the given size (empty: any), or "".
    std::string find_game_window(const std::string& size = "") {
        for (int attempt = 0; attempt < 300; attempt++) {
            std::istringstream ids(xdotool({ "search", "--onlyvisible", "--name", "^Wimbo Dash$" }));
            for (std::string id; std::getline(ids, id);) {
                if (size.empty() || xdotool({ "getwindowgeometry", id }).find(size) != std::string::npos) return id;
            }
            usleep(100000);
        }
        return "";
    }
    WatchedWindow watched(const std::string& window) { return WatchedWindow{ env, window }; }
    // Another program's window to give the focus to: its id, or "" when none showed.
    std::string start_clock() {
        if (!start_background(&other, "/usr/bin/xclock", { "-geometry", "100x100+0+0" }, env)) return "";
        std::string clock;
        for (int attempt = 0; attempt < 100 && clock.empty(); attempt++) {
            clock = xdotool({ "search", "--onlyvisible", "--class", "xclock" });
            if (clock.empty()) usleep(100000);
        }
        return clock.substr(0, clock.find('\n'));
    }
    bool game_running() {
        int status = 0;
        return game.pid > 0 && waitpid(game.pid, &status, WNOHANG) == 0;
    }
    VirtualDisplay display = {};
    std::vector<std::string> env;
    BackgroundProcess game = {}, other = {}, manager = {};
};

// The Ready screen as the lab draws it for a monitor.
Capture ready_screen(const char* monitor) {
    Capture c;
    EXPECT_TRUE(lab_ready_screen(monitor, testing::TempDir(), &c));
    return c;
}

// Pixels of got further from want than a display with channels of got's width
// can come (one step of the narrowest channel).
int64_t pixels_beyond_depth(const Capture& want, const Capture& got) {
    const int32_t tolerance = got.channel_bits >= 10 ? 1 : got.channel_bits >= 8 ? 0 : (256 >> got.channel_bits) + 1;
    int64_t off = 0;
    for (size_t i = 0; i < want.pixels.size() && i < got.pixels.size(); i++) {
        for (int shift : { 16, 8, 0 }) {
            const int32_t a = static_cast<int32_t>(want.pixels[i] >> shift & 0xFF);
            const int32_t b = static_cast<int32_t>(got.pixels[i] >> shift & 0xFF);
            if (abs(a - b) > tolerance) {
                off++;
                break;
            }
        }
    }
    return off;
}

// A 1920 x 1080 screen shows the 1389 x 994 layout unscaled.
constexpr const char* full_hd_layout = "1389x994";

TEST_F(WindowDesktop, ReadyScreenShowsTheLayoutAtDepths16And24And30) {
    const Capture want = ready_screen("1920x1080");
    ASSERT_EQ(want.width, 1389);
    for (int depth : { 16, 24, 30 }) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        start_display(1920, 1080, depth);
        ASSERT_TRUE(start_background(&game, WIMBO_DASH_PATH, {}, env));
        const std::string window = find_game_window(full_hd_layout);
        ASSERT_FALSE(window.empty()) << "the game's window never appeared";
        xdotool({ "windowfocus", "--sync", window });
        // The first paint may come late on a busy machine; the checks below
        // tell what differs when it never shows the layout.
        Capture got;
        wait_for_picture(
            watched(window),
            [&](const Capture& c) {
                return c.width == want.width && c.height == want.height && pixels_beyond_depth(want, c) == 0;
            },
            &got);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        EXPECT_EQ(got.channel_bits, depth == 16 ? 5 : depth == 24 ? 8 : 10);
        EXPECT_EQ(pixels_beyond_depth(want, got), 0) << "of " << want.pixels.size() << " pixels";
        xdotool({ "key", "--window", window, "Escape" });
        EXPECT_EQ(wait_background(&game, 10.0), 0);
        stop_virtual_display(&display);
    }
}

TEST_F(WindowDesktop, AnEightBitDisplayIsRefusedWithOneLine) {
    start_display(1024, 768, 8);
    const ProcessResult r = run_process(WIMBO_DASH_PATH, {}, env, 120.0);
    EXPECT_FALSE(r.timed_out) << "the game showed a window it cannot paint";
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.rfind("wimbo-dash: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("true colour"), std::string::npos) << r.err;
}

// Started with standard input, output or error closed (`wimbo-dash 2>&-`), the
// game still plays. The disk sound driver writes a line to standard error as the
// sound opens, just after the first frame: with descriptor 2 left to the X
// connection, that line went into the X request stream and no key counted again.
TEST_F(WindowDesktop, AClosedStandardStreamLeavesTheGamePlayable) {
    const Capture ready = ready_screen("1920x1080");
    for (int closed : { 0, 1, 2 }) {
        SCOPED_TRACE(testing::Message() << "descriptor " << closed << " closed");
        start_display(1920, 1080);
        env.push_back("SDL_AUDIODRIVER=disk");  // in place of the dummy driver
        env.push_back("SDL_DISKAUDIOFILE=/dev/null");
        ASSERT_TRUE(start_background_without_stream(&game, WIMBO_DASH_PATH, {}, env, closed));
        const std::string window = find_game_window(full_hd_layout);
        ASSERT_FALSE(window.empty()) << "the game's window never appeared";
        xdotool({ "windowfocus", "--sync", window });
        Capture shown;
        EXPECT_TRUE(wait_for_picture(
            watched(window), [&](const Capture& c) { return pixels_beyond_depth(ready, c) == 0; }, &shown))
            << "Ready never showed";
        // One changed picture is enough: the match may end before a slow machine
        // captures it running.
        xdotool({ "key", "Return" });
        EXPECT_TRUE(wait_for_picture(
            watched(window), [&](const Capture& c) { return c.pixels != ready.pixels; }, &shown))
            << "Enter never left Ready";
        xdotool({ "key", "Escape" });
        EXPECT_EQ(wait_background(&game, 30.0), 0) << "Esc must end the game with exit code 0";
        stop_virtual_display(&display);
    }
}

TEST_F(WindowDesktop, KeysHeldBeforeTheWindowHadTheFocusAreNoPresses) {
    start_display(1920, 1080);
    const Capture ready = ready_screen("1920x1080");
    // Enter still down from starting the game in a terminal.
    xdotool({ "keydown", "Return" });
    ASSERT_TRUE(start_background(&game, WIMBO_DASH_PATH, {}, env));
    const std::string window = find_game_window(full_hd_layout);
    ASSERT_FALSE(window.empty());
    xdotool({ "windowfocus", "--sync", window });
    // Started, the match would never settle.
    Capture settled;
    EXPECT_TRUE(wait_until_still(watched(window), &settled)) << "the held Enter started the match";
    EXPECT_EQ(pixels_beyond_depth(ready, settled), 0) << "the held Enter started the match";
    xdotool({ "keyup", "Return" });
    xdotool({ "key", "--window", window, "Return" });
    EXPECT_TRUE(wait_until_stepped(watched(window), settled, unscaled_banner_box(1920, 1080)))
        << "a press made in the window starts the match";

    // Esc pressed in another window and still held when the game gets the focus back.
    const std::string clock = start_clock();
    ASSERT_FALSE(clock.empty());
    xdotool({ "windowfocus", "--sync", clock });
    xdotool({ "keydown", "Escape" });
    xdotool({ "windowfocus", "--sync", window });
    // R, sent after the focus came back, brings back Ready: once it shows, the
    // game has handled the focus and the held Esc before it.
    xdotool({ "key", "--window", window, "r" });
    Capture shown;
    EXPECT_TRUE(wait_for_picture(
        watched(window), [&](const Capture& c) { return pixels_beyond_depth(ready, c) == 0; }, &shown))
        << "the game stopped answering after the held Esc";
    EXPECT_TRUE(game_running()) << "the held Esc closed the game";
    xdotool({ "keyup", "Escape" });
    xdotool({ "key", "--window", window, "Escape" });
    EXPECT_EQ(wait_background(&game, 10.0), 0);
}

// A key pressed just after the focus came, still down when the game reads of the
// focus (a busy machine, a quick player), is a press: the game stopped while the
// focus moves and Esc goes down sees both at once when it goes on.
TEST_F(WindowDesktop, AKeyPressedAsTheFocusComesIsAPress) {
    start_display(1920, 1080);
    ASSERT_TRUE(start_background(&game, WIMBO_DASH_PATH, {}, env));
    const std::string window = find_game_window(full_hd_layout);
    ASSERT_FALSE(window.empty());
    const std::string clock = start_clock();
    ASSERT_FALSE(clock.empty());
    xdotool({ "windowfocus", "--sync", clock });
    ASSERT_EQ(kill(game.pid, SIGSTOP), 0);
    xdotool({ "windowfocus", "--sync", window });
    xdotool({ "keydown", "Escape" });
    ASSERT_EQ(kill(game.pid, SIGCONT), 0);
    // Esc ends the game as it goes down: the deadline only bounds a lost press.
    EXPECT_EQ(wait_background(&game, 60.0), 0) << "the Esc pressed as the focus came was dropped";
    xdotool({ "keyup", "Escape" });
}

// The four numbers of a CARDINAL property as xprop prints it ("NAME(CARDINAL) = a, b, c, d").
bool four_numbers(const std::string& line, int32_t v[4]) {
    const size_t at = line.find('=');
    return at != std::string::npos &&
           sscanf(line.c_str() + at + 1, " %d, %d, %d, %d", &v[0], &v[1], &v[2], &v[3]) == 4;
}

// "NAME: N" from xwininfo's output.
int32_t xwininfo_field(const std::string& text, const std::string& name) {
    const size_t at = text.find(name + ":");
    return at == std::string::npos ? -1 : atoi(text.c_str() + at + name.size() + 1);
}

TEST_F(WindowDesktop, FramedByAWindowManagerTheWholeWindowLiesInTheWorkArea) {
    ASSERT_EQ(access("/usr/bin/openbox", X_OK), 0) << "openbox is needed (./test.sh installs it)";
    start_display(1366, 768);
    // A 40-pixel panel along the bottom, as openbox's margins keep it free.
    const std::string config =
        testing::TempDir() + "window-desktop-openbox-" + std::to_string(static_cast<long>(getpid())) + ".xml";
    FILE* f = fopen(config.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
          "<margins><top>0</top><bottom>40</bottom><left>0</left><right>0</right></margins>\n"
          "</openbox_config>\n", f);
    fclose(f);
    ASSERT_TRUE(start_background(&manager, "/usr/bin/openbox", { "--config-file", config }, env));
    int32_t work[4] = {};
    for (int attempt = 0; attempt < 100; attempt++) {
        if (four_numbers(run("/usr/bin/xprop", { "-root", "_NET_WORKAREA" }).out, work) && work[3] == 728) break;
        usleep(100000);
    }
    ASSERT_EQ(work[3], 728) << "openbox never took the panel's margin";

    ASSERT_TRUE(start_background(&game, WIMBO_DASH_PATH, {}, env));
    const std::string window = find_game_window();
    ASSERT_FALSE(window.empty());
    int32_t extents[4] = {};  // left, right, top, bottom
    for (int attempt = 0; attempt < 300; attempt++) {
        if (four_numbers(run("/usr/bin/xprop", { "-id", window, "_NET_FRAME_EXTENTS" }).out, extents)) break;
        usleep(100000);
    }
    ASSERT_GT(extents[2], 0) << "openbox put no title bar on the window";
    Arena arena = {};
    ASSERT_TRUE(size_arena(&arena, 1366, 768));
    const WindowFrame frame = { extents[0], extents[2], extents[1], extents[3] };
    const ScreenLayout layout = screen_layout(arena);
    const WindowPlacement p =
        place_window(layout.client_width, layout.client_height, frame, work[0], work[1], work[2], work[3]);
    const ClientSize smallest = minimum_client_size(layout.client_width, layout.client_height, p);
    free_arena(&arena);

    // The window may still be on its way to its place on a busy machine: its
    // geometry is read until it is where it belongs, and checked as it is then.
    std::string info;
    int32_t x = 0, y = 0, width = 0, height = 0;
    for (int attempt = 0; attempt < 300; attempt++) {
        info = run("/usr/bin/xwininfo", { "-id", window }).out;
        x = xwininfo_field(info, "Absolute upper-left X");
        y = xwininfo_field(info, "Absolute upper-left Y");
        width = xwininfo_field(info, "Width");
        height = xwininfo_field(info, "Height");
        if (x - extents[0] >= work[0] && y - extents[2] >= work[1] && x + width + extents[1] <= work[0] + work[2] &&
            y + height + extents[3] <= work[1] + work[3] && width == p.client_width && height == p.client_height)
            break;
        usleep(100000);
    }

    // The whole window, title bar and borders included, inside the work area.
    EXPECT_GE(x - extents[0], work[0]) << info;
    EXPECT_GE(y - extents[2], work[1]) << info;
    EXPECT_LE(x + width + extents[1], work[0] + work[2]) << info;
    EXPECT_LE(y + height + extents[3], work[1] + work[3]) << info;

    // The client keeps the layout shrunk to fit as the placement arithmetic says.
    EXPECT_EQ(width, p.client_width) << info;
    EXPECT_EQ(height, p.client_height) << info;

    // And it cannot be made smaller than the legible minimum.
    const std::string hints = run("/usr/bin/xprop", { "-id", window, "WM_NORMAL_HINTS" }).out;
    EXPECT_NE(hints.find("minimum size: " + std::to_string(smallest.width) + " by " + std::to_string(smallest.height)),
              std::string::npos)
        << hints;

    xdotool({ "key", "--window", window, "Escape" });
    EXPECT_EQ(wait_background(&game, 10.0), 0);
}

}  // namespace

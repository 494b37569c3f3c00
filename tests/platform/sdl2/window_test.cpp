// The game in a real window on a private X server, driven like a player would:
// keys, focus changes and the window's own pixels.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdint>
#include <string>
#include <vector>
#include "support/process.h"
#include "support/window_watch.h"
#include "support/xvfb.h"

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(start_virtual_display(&display, 1920, 1080)) << "Xvfb is needed";
        env = { "DISPLAY=" + display.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy" };
        banner = unscaled_banner_box(1920, 1080);
    }
    void TearDown() override {
        if (game.pid > 0) wait_background(&game, 0.1);
        if (other.pid > 0) wait_background(&other, 0.1);
        stop_virtual_display(&display);
    }
    std::string xdotool(const std::vector<std::string>& args) {
        ProcessResult r = run_process("/usr/bin/xdotool", args, env, 120.0);
        return r.out;
    }
    std::string find_window(const std::vector<std::string>& how) {
        std::vector<std::string> args = { "search", "--sync", "--onlyvisible" };
        args.insert(args.end(), how.begin(), how.end());
        std::string out = xdotool(args);
        return out.substr(0, out.find('\n'));
    }
    // Keys sent to the game's window one after another, in one go.
    template <typename... Keys>
    void key(const Keys&... keys) {
        xdotool({ "key", "--window", window, keys... });
    }
    WatchedWindow watched() { return WatchedWindow{ env, window }; }
    bool wait_until_stepped_from(const Capture& before) { return wait_until_stepped(watched(), before, banner); }
    // The PAUSED banner shows and the picture stands still; *paused gets it.
    bool wait_until_paused(const Capture& paused_look, Capture* paused) {
        Capture now;
        return wait_for_picture(
                   watched(), [&](const Capture& c) { return same_inside(c, paused_look, banner); }, &now) &&
               wait_until_still(watched(), paused) && same_inside(*paused, paused_look, banner);
    }
    // R brings back Ready from any state.
    void back_to_ready(const Capture& ready) {
        key("r");
        Capture now;
        EXPECT_TRUE(wait_for_picture(watched(), [&](const Capture& c) { return c.pixels == ready.pixels; }, &now))
            << "R brings back Ready";
    }
    VirtualDisplay display = {};
    std::vector<std::string> env;
    BackgroundProcess game = {}, other = {};
    std::string window;
    Rect banner = {};  // the state banner's box in the window on this screen
};

// NOTE: without turns the player's goat runs into the wall some 11 seconds into
// the match, and the match is lost. Watching a window can take seconds a picture
// on a loaded machine, so a running match is never left to the watching: each
// check starts from Ready (R), and keys that must reach a running match are sent
// in the same breath as Enter.
TEST_F(GameWindow, PlayPauseFocusAndQuit) {
    // The PAUSED banner as the lab draws it; the box it fills is the same whatever
    // lies under it.
    Capture paused_look;
    ASSERT_TRUE(lab_shot({ "--monitor", "1920x1080", "--stage", "2", "--steps", "1", "--pause" }, testing::TempDir(),
                         &paused_look));
    ASSERT_TRUE(start_background(&game, WIMBO_DASH_PATH, { "--stage=2" }, env));
    // A 1920 x 1080 monitor gives the 1340 x 750 arena and a 1389 x 994 layout,
    // which fits the screen unscaled. The game measures the window frame on a
    // small window of its own first, so the game's window is the one of that size.
    std::string geometry;
    for (int tries = 0; tries < 50 && geometry.find("1389x994") == std::string::npos; tries++) {
        window = find_window({ "--name", "Wimbo Dash" });
        geometry = window.empty() ? "" : xdotool({ "getwindowgeometry", window });
        if (geometry.find("1389x994") == std::string::npos) usleep(100000);
    }
    ASSERT_NE(geometry.find("1389x994"), std::string::npos) << geometry;
    xdotool({ "windowfocus", "--sync", window });

    // The first paint may still be on its way on a busy machine: each check
    // waits for the picture to settle or to show what it should.
    Capture ready;
    EXPECT_TRUE(wait_until_still(watched(), &ready)) << "nothing moves before the start";
    ASSERT_EQ(ready.width, 1389);

    key("Return");
    EXPECT_TRUE(wait_until_stepped_from(ready)) << "the goats run once Enter is pressed";

    back_to_ready(ready);
    key("Return", "p");
    Capture paused;
    EXPECT_TRUE(wait_until_paused(paused_look, &paused)) << "P pauses";
    key("p");
    EXPECT_TRUE(wait_until_stepped_from(paused)) << "P resumes";

    // Another window takes the focus: the running match pauses and stays paused.
    ASSERT_TRUE(start_background(&other, "/usr/bin/xclock", { "-geometry", "100x100+0+0" }, env));
    std::string clock = find_window({ "--class", "xclock" });
    ASSERT_FALSE(clock.empty());
    xdotool({ "windowfocus", "--sync", window });
    back_to_ready(ready);
    // One xdotool run sends Enter and moves the focus: the game hears of the
    // focus change right after Enter, long before the match could end.
    xdotool({ "key", "--window", window, "Return", "windowfocus", "--sync", clock });
    EXPECT_TRUE(wait_until_paused(paused_look, &paused)) << "losing the focus pauses";
    xdotool({ "windowfocus", "--sync", window });
    Capture back;
    EXPECT_TRUE(wait_until_still(watched(), &back) && back.pixels == paused.pixels)
        << "regaining the focus does not resume";

    key("Escape");
    EXPECT_EQ(wait_background(&game, 120.0), 0);
}

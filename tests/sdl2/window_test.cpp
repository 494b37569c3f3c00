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
    }
    void TearDown() override {
        if (game.pid > 0) wait_background(&game, 0.1);
        if (other.pid > 0) wait_background(&other, 0.1);
        stop_virtual_display(&display);
    }
    std::string xdotool(const std::vector<std::string>& args) {
        ProcessResult r = run_process("/usr/bin/xdotool", args, env, 15.0);
        return r.out;
    }
    std::string find_window(const std::vector<std::string>& how) {
        std::vector<std::string> args = { "search", "--sync", "--onlyvisible" };
        args.insert(args.end(), how.begin(), how.end());
        std::string out = xdotool(args);
        return out.substr(0, out.find('\n'));
    }
    void key(const std::string& k) { xdotool({ "key", "--window", window, k }); }
    WatchedWindow watched() { return WatchedWindow{ env, window }; }
    VirtualDisplay display = {};
    std::vector<std::string> env;
    BackgroundProcess game = {}, other = {};
    std::string window;
};

TEST_F(GameWindow, PlayPauseFocusAndQuit) {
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
    // waits for the picture to settle or to keep changing.
    Capture ready;
    EXPECT_TRUE(wait_until_still(watched(), &ready)) << "nothing moves before the start";
    ASSERT_EQ(ready.width, 1389);

    key("Return");
    EXPECT_TRUE(wait_until_moving(watched())) << "the goats run once Enter is pressed";

    key("p");
    EXPECT_TRUE(wait_until_still(watched())) << "P pauses";

    key("p");
    EXPECT_TRUE(wait_until_moving(watched())) << "P resumes";

    // Another window takes the focus: the running match pauses and stays paused.
    ASSERT_TRUE(start_background(&other, "/usr/bin/xclock", { "-geometry", "100x100+0+0" }, env));
    std::string clock = find_window({ "--class", "xclock" });
    ASSERT_FALSE(clock.empty());
    xdotool({ "windowfocus", "--sync", clock });
    EXPECT_TRUE(wait_until_still(watched())) << "losing the focus pauses";
    xdotool({ "windowfocus", "--sync", window });
    EXPECT_TRUE(wait_until_still(watched())) << "regaining the focus does not resume";

    key("Escape");
    EXPECT_EQ(wait_background(&game, 10.0), 0);
}

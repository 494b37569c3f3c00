// The game started on X11 as a process: an X server that is not there, limits
// that stop the start, the self-check on a virtual display.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "support/process.h"
#include "support/xvfb.h"

// DISPLAY names a server that is not there: the refusal names it, as the one
// line on standard error (no complaint of the Wayland library before it), with
// or without a session's runtime folder.
TEST(AppProcess, GameWithAnUnreachableDisplayNamesIt) {
    const std::string unreachable = ":31973";  // far above the numbers Xvfb picks
    ASSERT_NE(access("/tmp/.X11-unix/X31973", F_OK), 0) << "an X server runs on " << unreachable;
    char runtime[] = "/tmp/wimbo-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const std::vector<std::string> runtimes = { "XDG_RUNTIME_DIR", std::string("XDG_RUNTIME_DIR=") + runtime };
    for (const std::string& folder : runtimes) {
        SCOPED_TRACE(folder);
        const std::vector<std::string> env = { "DISPLAY=" + unreachable, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", folder };
        const ProcessResult r = run_process(WIMBO_DASH_PATH, { "--stage=5" }, env);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err.rfind("wimbo-dash: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("\"" + unreachable + "\""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("DISPLAY"), std::string::npos) << r.err;
        // The self-check needs no display and passes quietly.
        const ProcessResult check = run_process(WIMBO_DASH_PATH, { "--selftest" }, env);
        EXPECT_EQ(check.exit_code, 0);
        EXPECT_EQ(check.err, "");
    }
    rmdir(runtime);
}

// Start-up failures that are not the display's say what is wrong and what to do,
// in one line: too few files left to open (at a limit of 4 the first connection
// to the display is made and SDL's second one fails; at 3 not even the program's
// libraries load), a screen too large for any window.
TEST(AppProcess, LimitsThatStopTheStartAreNamedWithWhatToDo) {
    VirtualDisplay d;
    ASSERT_TRUE(start_virtual_display(&d, 1920, 1080)) << "Xvfb is needed for this test";
    const std::vector<std::string> env = { "DISPLAY=" + d.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR" };
    const ProcessResult few =
        run_process("/bin/sh", { "-c", "ulimit -n 4 && exec \"$0\" --stage=5", WIMBO_DASH_PATH }, env);
    EXPECT_EQ(few.exit_code, 1);
    EXPECT_EQ(few.err, "wimbo-dash: too many open files: the limit of 4 is too low for the game; raise it "
                       "(ulimit -n 1024) and start the game again\n");
    stop_virtual_display(&d);

    // Xvfb takes a screen this wide; the window would be 22449 pixels wide.
    VirtualDisplay wide;
    ASSERT_TRUE(start_virtual_display(&wide, 32000, 1080)) << "Xvfb refused a screen 32000 pixels wide";
    const ProcessResult r = run_process(
        WIMBO_DASH_PATH, { "--stage=5" }, { "DISPLAY=" + wide.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR" });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "wimbo-dash: the window was refused: the screen is too large: the game's window would be "
                     "22449 x 994 pixels, more than the 16384 a side a window may have; start the game on a "
                     "screen of at most 23342 x 23071 pixels\n");
    stop_virtual_display(&wide);
}

TEST(AppProcess, SelfCheckOnAVirtualDisplay) {
    // 640 x 400 gives an arena of 280 rows, too few for the scenarios: the
    // self-check must still pass on it.
    const struct { int w, h; } screens[] = { { 640, 400 }, { 1024, 768 } };
    for (const auto& s : screens) {
        VirtualDisplay d;
        ASSERT_TRUE(start_virtual_display(&d, s.w, s.h)) << "Xvfb is needed for this test";
        const std::vector<std::string> env = { "DISPLAY=" + d.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                               "SDL_AUDIODRIVER=dummy" };
        ProcessResult check = run_process(WIMBO_DASH_PATH, { "--selftest" }, env);
        EXPECT_EQ(check.exit_code, 0) << s.w << "x" << s.h << ": " << check.err;
        stop_virtual_display(&d);
    }
}

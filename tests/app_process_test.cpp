// The game executable run as a process: exit codes and messages of each mode.
#include <gtest/gtest.h>
#include "support/process.h"
#include "support/xvfb.h"

// No display at all: neither X nor Wayland, and no forced video driver.
static const std::vector<std::string> no_display = { "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER" };

TEST(AppProcess, RejectedStageShowsTheErrorTextAndExits1) {
    const char* texts[] = { "--stage=0", "--stage=12102", "abc", "--STAGE=3" };
    for (const char* text : texts) {
        ProcessResult r = run_process(WIMBO_DASH_PATH, { text }, no_display);
        EXPECT_EQ(r.exit_code, 1) << text;
        EXPECT_NE(r.err.find("Wimbo Dash - invalid starting stage"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Use WimboDash.exe --stage=12 to start at stage 12."), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    // The text is joined from the separate arguments before it is parsed.
    ProcessResult r = run_process(WIMBO_DASH_PATH, { "--stage=5", "--selftest" }, no_display);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("invalid starting stage"), std::string::npos);
}

TEST(AppProcess, GameWithoutADisplayRefusesWithOneLine) {
    ProcessResult r = run_process(WIMBO_DASH_PATH, { "--stage=5" }, no_display);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("invalid starting stage"), std::string::npos);
}

TEST(AppProcess, SelfCheckPassesWithoutADisplay) {
    for (const char* extra : { "", "--stage=0", "junk words" }) {
        ProcessResult r = run_process(WIMBO_DASH_PATH, { "--selftest", extra }, no_display);
        EXPECT_EQ(r.exit_code, 0) << extra << ": " << r.err;
    }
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

// The game executable run as a process: exit codes and messages of each mode.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "support/process.h"
#include "support/scratch_folder.h"

// No display at all: neither X nor Wayland, and no forced video driver.
static const std::vector<std::string> no_display = { "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER" };

TEST(AppProcess, RejectedStageShowsTheErrorTextAndExits1) {
    // One line on standard error, naming the program as it is started here.
    const std::string line = "Wimbo Dash - invalid starting stage: Use wimbo-dash --stage=12 to start at stage 12.\n";
    const char* texts[] = { "--stage=0", "--stage=12102", "abc", "--STAGE=3", "-h", "--Help" };
    for (const char* text : texts) {
        ProcessResult r = run_process(WIMBO_DASH_PATH, { text }, no_display);
        EXPECT_EQ(r.exit_code, 1) << text;
        EXPECT_EQ(r.err, line) << text;
        EXPECT_TRUE(r.out.empty());
    }
    // The text is joined from the separate arguments before it is parsed.
    ProcessResult r = run_process(WIMBO_DASH_PATH, { "--stage=5", "--selftest" }, no_display);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("invalid starting stage"), std::string::npos);
}

TEST(AppProcess, HelpAndVersionAnswerOnStandardOutput) {
    ProcessResult help = run_process(WIMBO_DASH_PATH, { "--help" }, no_display);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.err.empty()) << help.err;
    for (const char* part : { "usage: wimbo-dash [--stage=N | N]", "1 to 12101", "--selftest", "--audio-test",
                              "--joystick-test", "--version", "arrows", "Esc" })
        EXPECT_NE(help.out.find(part), std::string::npos) << part << " missing from:\n" << help.out;
    // Where pictures go, as this system's game looks for them: no Windows folder
    // here; a build that reads no pictures says so instead.
#if WIMBO_PROGRAMS_SHOW_PICTURES
    EXPECT_NE(help.out.find("images"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("/usr/share/wimbo-dash/images"), std::string::npos) << help.out;
#else
    EXPECT_NE(help.out.find("Stage pictures: none"), std::string::npos) << help.out;
#endif
    EXPECT_EQ(help.out.find("LOCALAPPDATA"), std::string::npos) << help.out;
    // Words after the mode word are ignored, as for the test modes.
    EXPECT_EQ(run_process(WIMBO_DASH_PATH, { "--help", "--stage=0" }, no_display).out, help.out);

    ProcessResult version = run_process(WIMBO_DASH_PATH, { "--version" }, no_display);
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, std::string("wimbo-dash ") + WIMBO_VERSION + "\n");
    EXPECT_TRUE(version.err.empty()) << version.err;
}

// An answer that standard output did not take is a failure with the reason:
// a full device, or a file that may not grow.
TEST(AppProcess, HelpAndVersionThatCouldNotBeWrittenFailWithTheReason) {
    ScratchFolder dir("wimbo-app-test");
    ASSERT_FALSE(dir.path.empty());
    const struct {
        std::string sink, size_limit, reason;
    } sinks[] = {
        { "/dev/full", "unlimited", "No space left on device" },
        { dir.path + "/out.txt", "0", "File too large" },
    };
    for (const char* mode : { "--help", "--version" }) {
        for (const auto& s : sinks) {
            SCOPED_TRACE(std::string(mode) + " > " + s.sink);
            ProcessResult r = run_process_writing_to(s.sink, s.size_limit, WIMBO_DASH_PATH, { mode }, no_display);
            EXPECT_EQ(r.exit_code, 1) << r.err;
            EXPECT_EQ(r.err, "wimbo-dash: cannot write standard output: " + s.reason + "\n");
        }
    }
    // Modes that write nothing there are not failed by a full standard output.
    ProcessResult check = run_process_writing_to("/dev/full", "unlimited", WIMBO_DASH_PATH, { "--selftest" }, no_display);
    EXPECT_EQ(check.exit_code, 0) << check.err;
    EXPECT_EQ(check.err, "");
}

TEST(AppProcess, GameWithoutADisplayRefusesWithOneLine) {
    // A login session has its runtime folder; without one, libwayland adds a
    // complaint of its own that is no line of the game's.
    ScratchFolder runtime("wimbo-runtime");
    ASSERT_FALSE(runtime.path.empty());
    std::vector<std::string> env = no_display;
    env.push_back("XDG_RUNTIME_DIR=" + runtime.path);
    ProcessResult r = run_process(WIMBO_DASH_PATH, { "--stage=5" }, env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.rfind("wimbo-dash: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("invalid starting stage"), std::string::npos);
}

TEST(AppProcess, SelfCheckPassesWithoutADisplay) {
    for (const char* extra : { "", "--stage=0", "junk words" }) {
        ProcessResult r = run_process(WIMBO_DASH_PATH, { "--selftest", extra }, no_display);
        EXPECT_EQ(r.exit_code, 0) << extra << ": " << r.err;
    }
}

// What reaches the terminal on a machine without a display or without a sound
// card: the game's own one-line refusals, nothing from the libraries below it.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/process.h"
#include "support/xvfb.h"

namespace {

// Neither X nor Wayland can be reached, and no driver is forced.
const std::vector<std::string> no_display = { "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER" };
// The sound library pointed at a card no machine has, so that every machine
// takes the path of one without a sound card.
const std::vector<std::string> no_sound_card = { "SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:97" };

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

TEST(QuietStart, RefusalsAreOneLineOfTheGamesOwn) {
    struct Case {
        const char* what;
        std::vector<std::string> args, env;
        const char* says;  // a word the one line holds
    };
    const Case cases[] = {
        { "game without a display", {}, no_display, "display" },
        { "game without a display or a sound card", {}, joined(no_display, no_sound_card), "display" },
        { "audio test without a sound card", { "--audio-test" }, joined(no_display, no_sound_card), "refused" },
    };
    for (const Case& c : cases) {
        const ProcessResult r = run_process(WIMBO_DASH_PATH, c.args, c.env, 30.0);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        const std::vector<std::string> lines = lines_of(r.err);
        ASSERT_EQ(lines.size(), 1u) << c.what << ":\n" << r.err;
        EXPECT_EQ(lines[0].rfind("wimbo-dash: ", 0), 0u) << c.what << ": " << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.what << ": " << lines[0];
    }
}

TEST(QuietStart, GameOnADisplayWithoutASoundCardPrintsNothing) {
    VirtualDisplay d;
    ASSERT_TRUE(start_virtual_display(&d, 1024, 768)) << "Xvfb is needed for this test";
    // Runs until the timeout ends it, well after the sound was tried.
    const ProcessResult r = run_process(WIMBO_DASH_PATH, {},
                                        joined({ "DISPLAY=" + d.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER" },
                                               no_sound_card),
                                        3.0);
    stop_virtual_display(&d);
    EXPECT_TRUE(r.timed_out) << "the game ended by itself: " << r.exit_code;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

}  // namespace

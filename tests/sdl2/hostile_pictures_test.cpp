// The game with an images folder full of hostile pictures: tiny files that claim
// gigapixels, and pictures within the limits that cost half a second each before
// they fail. The window must still come up, and Esc or SIGTERM end the game
// while the prefetch worker is busy with them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/jpeg.h"
#include "render/stage_pictures.h"
#include "support/jpeg_bombs.h"
#include "support/jpeg_fixtures.h"
#include "support/process.h"
#include "support/window_watch.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

class HostilePictures : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/wimbo-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The game looks for its pictures beside its executable.
        fs::create_directory(root + "/images");
        fs::copy_file(WIMBO_DASH_PATH, root + "/wimbo-dash");
        // The attacker's 5 KB file, 30 times: each took over a second to fail.
        const std::vector<uint8_t> claims = flat_bomb({ BombCoding::Arithmetic, 65500, 65500, 1, 8, true });
        // Progressive and within every limit (the most blocks a picture of
        // several scans may hold, walked as often as allowed), but cut short in
        // its last scan: the whole picture is taken in before it fails.
        // (erase, not a resize to size() - 12: a resize may also grow, and GCC
        // warned of a fill of 2^64 - 13 bytes on that path.)
        const int ac_scans = static_cast<int>(jpeg_max_walked_blocks / jpeg_max_held_blocks) - 1;
        std::vector<uint8_t> late = many_scans_bomb(6144, 6144, ac_scans);
        late.erase(late.end() - 12, late.end());
        for (int i = 0; i < 30; i++) {
            char name[32];
            snprintf(name, sizeof name, "/images/a%02d.jpg", i);
            ASSERT_TRUE(write_bytes(root + name, claims));
            snprintf(name, sizeof name, "/images/p%02d.jpg", i);
            ASSERT_TRUE(write_bytes(root + name, late));
        }
        ASSERT_TRUE(start_virtual_display(&display, 1920, 1080)) << "Xvfb is needed";
        env = { "DISPLAY=" + display.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy" };
    }
    void TearDown() override {
        if (game.pid > 0) wait_background(&game, 0.1);
        stop_virtual_display(&display);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Starts the game at a stage whose choice is the last picture and waits for
    // its window; false when none shows by the deadline.
    bool start_game() {
        if (!start_background(&game, root + "/wimbo-dash", { "--stage=180" }, env)) return false;
        for (int tries = 0; tries < 4 && window.empty(); tries++) {
            const ProcessResult r = run_process("/usr/bin/xdotool",
                                                { "search", "--sync", "--onlyvisible", "--name", "Wimbo Dash" }, env,
                                                picture_deadline_s / 4);
            window = r.out.substr(0, r.out.find('\n'));
        }
        return !window.empty();
    }
    std::string root;
    VirtualDisplay display = {};
    std::vector<std::string> env;
    BackgroundProcess game = {};
    std::string window;
};

// Esc while the worker goes down the catalogue for the next stage; SIGTERM
// likewise. Either ends the game with exit 0.
TEST_F(HostilePictures, WindowComesUpAndTheGameEndsOnEscAndOnSigterm) {
    for (bool by_signal : { false, true }) {
        window.clear();
        ASSERT_TRUE(start_game()) << "no window by the deadline";
        // The first stage start asked the worker for the next stage's picture,
        // and it is still going down the catalogue.
        if (by_signal) {
            ASSERT_EQ(kill(game.pid, SIGTERM), 0);
        } else {
            run_process("/usr/bin/xdotool", { "windowfocus", "--sync", window }, env, 15.0);
            run_process("/usr/bin/xdotool", { "key", "--window", window, "Escape" }, env, 15.0);
        }
        EXPECT_EQ(wait_background(&game, picture_deadline_s), 0) << (by_signal ? "SIGTERM" : "Esc");
        game.pid = 0;
    }
}

// What a process has read so far (read and pread calls, from files or not), in
// bytes; 0 when the kernel does not say.
uint64_t bytes_read_by(int pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// A folder of files that each hold the start marker and then a hole of 20 GB
// (nothing written: sparse). Each is refused where its first marker must stand,
// so the scan reads a few kilobytes of each, far within its budget, and the
// window comes up; SIGTERM then ends the game.
TEST_F(HostilePictures, SparseFilesAreRefusedAtTheirFirstBytesAndTheScanStaysInItsBudget) {
    fs::remove_all(root + "/images");
    fs::create_directory(root + "/images");
    for (int i = 0; i < 1000; i++) {
        char name[32];
        snprintf(name, sizeof name, "/images/s%04d.jpg", i);
        const int fd = open((root + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const uint8_t start[2] = { 0xFF, 0xD8 };
        ASSERT_EQ(write(fd, start, 2), 2);
        ASSERT_EQ(ftruncate(fd, off_t(20) << 30), 0);
        close(fd);
    }
    ASSERT_TRUE(start_game()) << "no window by the deadline";
    const uint64_t read = bytes_read_by(game.pid);
    EXPECT_GT(read, 0u);
    // The probes' reads (4 KB a file) with the game's other reads; the fault
    // this catches read 16 MB of each file.
    EXPECT_LT(read, picture_scan_budget);
    ASSERT_EQ(kill(game.pid, SIGTERM), 0);
    EXPECT_EQ(wait_background(&game, picture_deadline_s), 0);
    game.pid = 0;
}

}  // namespace

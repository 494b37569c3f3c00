// The game with an images folder full of hostile pictures: tiny files that claim
// gigapixels, and pictures within the limits that cost half a second each before
// they fail. The window must still come up, and Esc or SIGTERM end the game
// while the prefetch worker is busy with them; SIGTERM or SIGINT during the
// scan end it there.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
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

// Fills the images folder with `count` files that each hold the start marker and
// then a hole of 20 GB (nothing written: sparse).
void put_sparse_pictures(const std::string& root, int count) {
    fs::remove_all(root + "/images");
    fs::create_directory(root + "/images");
    for (int i = 0; i < count; i++) {
        char name[32];
        snprintf(name, sizeof name, "/images/s%05d.jpg", i);
        const int fd = open((root + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const uint8_t start[2] = { 0xFF, 0xD8 };
        ASSERT_EQ(write(fd, start, 2), 2);
        ASSERT_EQ(ftruncate(fd, off_t(20) << 30), 0);
        close(fd);
    }
}

// Each sparse file is refused where its first marker must stand, so the scan
// reads a few kilobytes of each, far within its budget, and the window comes up;
// SIGTERM then ends the game.
TEST_F(HostilePictures, SparseFilesAreRefusedAtTheirFirstBytesAndTheScanStaysInItsBudget) {
    put_sparse_pictures(root, 1000);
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

double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process's state letter ('T' stopped, 'Z' ended and not yet waited for),
// 0 when it is gone.
char state_of(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t paren = line.rfind(") ");
    return paren == std::string::npos || paren + 2 >= line.size() ? 0 : line[paren + 2];
}

// Waits until the process is in state, up to timeout_s; true when it is.
bool reaches_state(int pid, char state, double timeout_s) {
    for (const double give_up = now_s() + timeout_s; now_s() < give_up;) {
        if (state_of(pid) == state) return true;
        usleep(1000);
    }
    return false;
}

// Waits until the process has ended, leaving it to be waited for, up to timeout_s.
bool has_ended(int pid, double timeout_s) {
    for (const double give_up = now_s() + timeout_s; now_s() < give_up;) {
        siginfo_t info = {};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) == 0 && info.si_pid == pid)
            return true;
        usleep(1000);
    }
    return false;
}

// What the game reads up to its window with no pictures is some 0.4 MB; past
// this, its probes are reading the sparse files.
constexpr uint64_t reading_pictures = 2u << 20;
// Caught before this, most of the scan (64 MB) is still to come.
constexpr uint64_t early_in_the_scan = picture_scan_budget / 4;

// Starts the game and holds it (SIGSTOP) once its probes have read more than
// reading_pictures: it is then inside its scan. *read is what it had read when
// held. False when the hold came too late (or the game ended first): the game
// is then ended.
bool hold_inside_the_scan(BackgroundProcess* game, const std::string& program, const std::vector<std::string>& env,
                          uint64_t* read) {
    // NOTE: a signal ignored here is ignored by the game too, and rightly so (a
    // shell starts a background job with SIGINT ignored, and Ctrl+C is not for
    // it): the game is started as from a terminal, with both at their defaults.
    struct sigaction as_started[2], by_default = {};
    by_default.sa_handler = SIG_DFL;
    sigaction(SIGINT, &by_default, &as_started[0]);
    sigaction(SIGTERM, &by_default, &as_started[1]);
    const bool started = start_background(game, program, {}, env);
    sigaction(SIGINT, &as_started[0], nullptr);
    sigaction(SIGTERM, &as_started[1], nullptr);
    if (!started) return false;
    for (const double give_up = now_s() + picture_deadline_s; now_s() < give_up;) {
        const char state = state_of(game->pid);
        if (state == 0 || state == 'Z') break;
        const uint64_t so_far = bytes_read_by(game->pid);
        if (so_far < reading_pictures) continue;
        if (so_far >= early_in_the_scan) break;
        kill(game->pid, SIGSTOP);
        if (!reaches_state(game->pid, 'T', picture_deadline_s)) break;
        *read = bytes_read_by(game->pid);
        if (*read < early_in_the_scan) return true;
        break;
    }
    kill(game->pid, SIGKILL);
    wait_background(game, picture_deadline_s);
    game->pid = 0;
    return false;
}

// SIGTERM or SIGINT while the scan goes through a folder that would take it to
// its budget (4 KB read of each sparse file) ends the game there, with the exit
// of a closed window. The game is held (SIGSTOP) early in the scan, so the
// signal surely comes inside it; what the game reads from then on to its end
// shows whether the rest of the scan was skipped: the rest is some 50 MB, the
// probe under way and the tear-down next to nothing.
TEST_F(HostilePictures, SignalDuringTheScanEndsTheGameThere) {
    put_sparse_pictures(root, 16000);
    for (int signal_number : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
        // A start whose scan was caught late (a busy machine) is tried again.
        uint64_t read_when_signalled = 0;
        bool held = false;
        for (int start = 0; start < 10 && !held; start++)
            held = hold_inside_the_scan(&game, root + "/wimbo-dash", env, &read_when_signalled);
        ASSERT_TRUE(held) << "no start of the game was caught early in its scan";
        ASSERT_EQ(kill(game.pid, signal_number), 0);
        ASSERT_EQ(kill(game.pid, SIGCONT), 0);
        ASSERT_TRUE(has_ended(game.pid, picture_deadline_s)) << "the game did not end";
        const uint64_t read_in_all = bytes_read_by(game.pid);
        EXPECT_EQ(wait_background(&game, picture_deadline_s), 0);
        game.pid = 0;
        EXPECT_LT(read_in_all - read_when_signalled, picture_scan_budget / 8) << "the scan went on after the signal";
    }
}

}  // namespace

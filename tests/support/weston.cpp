// weston's X11 backend in a private runtime folder, so suites running at once
// never share a compositor.
#include "support/weston.h"
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "support/process.h"

// Only a weston that fails to start waits this long (Xvfb itself took up to 15
// seconds on a machine loaded eight times over).
constexpr double start_deadline_s = 180.0;

static double now_s() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Whether a client can connect to the socket now.
static bool socket_answers(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

static std::string output_window(const VirtualDisplay& x) {
    const ProcessResult r =
        run_process("/usr/bin/xdotool", { "search", "--onlyvisible", "--class", "^Weston Compositor$" },
                    { "DISPLAY=" + x.name }, 30.0);
    return r.exit_code == 0 ? r.out.substr(0, r.out.find('\n')) : "";
}

static bool running(int pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

bool start_nested_compositor(NestedCompositor* c, const VirtualDisplay& x, int width, int height) {
    *c = NestedCompositor{};
    char folder[] = "/tmp/wimbo-weston-XXXXXX";  // mkdtemp makes it 0700, as XDG_RUNTIME_DIR must be
    if (!mkdtemp(folder)) return false;
    c->runtime_dir = folder;
    c->socket = "wayland-test";
    BackgroundProcess weston = {};
    // No weston.ini of the machine's: the tests' desktop is the same everywhere.
    // Pixman draws the output (no GL), and the screen never blanks.
    if (!start_background(&weston, "/usr/bin/weston",
                          { "--backend=x11-backend.so", "--use-pixman", "--no-config", "--idle-time=0",
                            "--socket=" + c->socket, "--width=" + std::to_string(width),
                            "--height=" + std::to_string(height) },
                          { "DISPLAY=" + x.name, "XDG_RUNTIME_DIR=" + c->runtime_dir, "WAYLAND_DISPLAY",
                            "WAYLAND_SOCKET", "XDG_CONFIG_HOME=" + c->runtime_dir })) {
        stop_nested_compositor(c);
        return false;
    }
    c->pid = weston.pid;
    const std::string socket = c->runtime_dir + "/" + c->socket;
    const double give_up = now_s() + start_deadline_s;
    while (running(c->pid) && now_s() < give_up) {
        if (socket_answers(socket) && !(c->window = output_window(x)).empty()) return true;
        usleep(50000);
    }
    stop_nested_compositor(c, true);
    return false;
}

void stop_nested_compositor(NestedCompositor* c, bool hard) {
    if (c->pid > 0) {
        kill(c->pid, hard ? SIGKILL : SIGTERM);
        waitpid(c->pid, nullptr, 0);
    }
    c->pid = 0;
    if (!c->runtime_dir.empty()) {
        const std::string folder = c->runtime_dir;
        run_process("/bin/rm", { "-rf", "--", folder });
    }
    c->runtime_dir.clear();
}

std::vector<std::string> wayland_client_env(const NestedCompositor& c) {
    // NOTE: under LeakSanitizer, SDL's Wayland driver, libdecor's cairo plugin and
    // the fontconfig it loads keep allocations past the end: suppressed for the
    // game's Wayland runs only (tests/lsan-wayland.supp).
    const std::string suppressions = std::string(WIMBO_GOLDEN_DIR) + "/../lsan-wayland.supp";
    return { "LSAN_OPTIONS=suppressions=" + suppressions + ":print_suppressions=0", "DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + c.runtime_dir, "WAYLAND_DISPLAY=" + c.socket,
             "SDL_AUDIODRIVER=dummy", "XCOMPOSEFILE", "WAYLAND_SOCKET" };
}

// Xvfb on a display number of its own choosing (-displayfd), so tests running in
// parallel never collide.
#include "support/xvfb.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

// Only an Xvfb that fails to start waits this long.
constexpr double announce_deadline_s = 180.0;

static double now_s() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

bool start_virtual_display(VirtualDisplay* d, int width, int height, int depth) {
    d->pid = 0;
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb names its display, a line, once it is ready for clients: 5 to 15 seconds
    // after its start on a machine loaded eight times over.
    std::string number;
    bool named = false;
    pollfd p = { fds[0], POLLIN, 0 };
    const double give_up = now_s() + announce_deadline_s;
    for (double now = now_s(); !named && now < give_up; now = now_s()) {
        char c;
        if (poll(&p, 1, static_cast<int>((give_up - now) * 1000) + 1) <= 0 || read(fds[0], &c, 1) != 1) break;
        named = c == '\n';
        if (!named) number += c;
    }
    close(fds[0]);
    if (!named || number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    d->pid = pid;
    d->name = ":" + number;
    return true;
}

void stop_virtual_display(VirtualDisplay* d) {
    if (d->pid <= 0) return;
    kill(d->pid, SIGTERM);
    waitpid(d->pid, nullptr, 0);
    d->pid = 0;
}

// Xvfb on a display number of its own choosing (-displayfd), so tests running in
// parallel never collide.
#include "support/xvfb.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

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
    std::string number;
    pollfd p = { fds[0], POLLIN, 0 };
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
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

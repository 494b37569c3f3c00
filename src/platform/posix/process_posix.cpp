// The entry point's questions on a POSIX system: the packages install the game as
// wimbo-dash. Standard streams a process was started without (`wimbo-dash 2>&-`)
// are opened on /dev/null. Every open takes the lowest free descriptor: left
// closed, 2 would go to the X connection, and the first diagnostic line a library
// writes would be read by the X server as requests.
#include "platform/process.h"
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cerrno>

void prepare_standard_streams(void) {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one: those below it are open by now.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

const char* program_command_name(void) { return "wimbo-dash"; }

const char* stage_12_command(void) { return "wimbo-dash --stage=12"; }

namespace {

// NOTE: written by the signal handler, so it must be lock-free.
std::atomic<bool> termination_flag{ false };
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler writes it");

void on_termination_signal(int) { termination_flag.store(true, std::memory_order_relaxed); }

}  // namespace

// NOTE: SDL installs its own handler (which turns the signal into a quit event)
// only where it finds the default one, so with this one in place before the
// video starts, the game's loop looks at the flag instead. No SA_RESTART: a
// signal breaks the loop's wait on the display connection at once.
void watch_for_termination(void) {
    const int ending[] = { SIGTERM, SIGINT };
    for (int signal_number : ending) {
        struct sigaction current = {};
        if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction handler = {};
        handler.sa_handler = on_termination_signal;
        sigemptyset(&handler.sa_mask);
        sigaction(signal_number, &handler, nullptr);
    }
}

const std::atomic<bool>* termination_request(void) { return &termination_flag; }

bool termination_requested(void) { return termination_flag.load(std::memory_order_relaxed); }

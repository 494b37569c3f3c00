// The entry point's questions on a POSIX system: the packages install the game as
// wimbo-dash. Standard streams a process was started without (`wimbo-dash 2>&-`)
// are opened on /dev/null. Every open takes the lowest free descriptor: left
// closed, 2 would go to the X connection, and the first diagnostic line a library
// writes would be read by the X server as requests.
#include "platform/process.h"
#include <fcntl.h>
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

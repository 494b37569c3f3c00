// Output files replaced whole over POSIX: an exclusive create beside the target,
// then rename(), which replaces the target in one step.
#include "platform/output_files.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

static bool refuse(int error, char* reason, size_t reason_size) {
    snprintf(reason, reason_size, "%s", strerror(error));
    return false;
}

bool create_file_beside(const char* target, char* temporary, size_t capacity, char* reason, size_t reason_size) {
    // The process number keeps two programs apart, the count a name left behind.
    const size_t length = strlen(target);
    for (unsigned n = 0; n < 1000; n++) {
        char suffix[48];
        snprintf(suffix, sizeof suffix, ".%ld-%u.part", static_cast<long>(getpid()), n);
        const size_t suffix_length = strlen(suffix);
        if (length + suffix_length >= capacity) return refuse(ENAMETOOLONG, reason, reason_size);
        memcpy(temporary, target, length);
        memcpy(temporary + length, suffix, suffix_length + 1);
        const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        if (errno != EEXIST) return refuse(errno, reason, reason_size);
    }
    return refuse(EEXIST, reason, reason_size);
}

bool replace_file(const char* from, const char* to, char* reason, size_t reason_size) {
    struct stat old;
    if (stat(to, &old) == 0 && S_ISREG(old.st_mode)) chmod(from, old.st_mode & 07777);
    if (rename(from, to) != 0) return refuse(errno, reason, reason_size);
    return true;
}

// Output files replaced whole with the C library alone: an exclusive create
// ("x" mode) beside the target, then rename(). Without a process number the
// count alone keeps names apart; a system whose rename() cannot replace an
// existing file reports that as the failure it is.
#include "platform/output_files.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

static bool refuse(int error, char* reason, size_t reason_size) {
    snprintf(reason, reason_size, "%s", strerror(error));
    return false;
}

bool create_file_beside(const char* target, char* temporary, size_t capacity, char* reason, size_t reason_size) {
    for (unsigned n = 0; n < 1000; n++) {
        if (snprintf(temporary, capacity, "%s.%u.part", target, n) >= static_cast<int>(capacity))
            return refuse(ENAMETOOLONG, reason, reason_size);
        errno = 0;
        FILE* f = fopen(temporary, "wbx");
        if (f) {
            fclose(f);
            return true;
        }
        if (errno != EEXIST) return refuse(errno ? errno : EIO, reason, reason_size);
    }
    return refuse(EEXIST, reason, reason_size);
}

bool replace_file(const char* from, const char* to, char* reason, size_t reason_size) {
    if (rename(from, to) != 0) return refuse(errno, reason, reason_size);
    return true;
}

// Checks on standard output: the stream's error flag after the writes, and the
// flush and close at the end, where a full disk often shows first.
#include "app/standard_output.h"
#include <cerrno>
#include <cstring>

OutputCheck check_output(FILE* stream) { return OutputCheck{ stream, 0, false }; }

bool output_still_good(OutputCheck* c) {
    if (!c->failed && ferror(c->stream)) {
        c->failed = true;
        c->error = errno;
    }
    return !c->failed;
}

bool finish_standard_output(OutputCheck* c, const char* program) {
    // NOTE: a write that failed just before leaves errno for the reason, but no
    // bytes behind for the flush to try again: its reason is taken first.
    output_still_good(c);
    // A failed flush sets the stream's error flag, and errno says why.
    errno = 0;
    fflush(c->stream);
    output_still_good(c);
    errno = 0;
    if (fclose(c->stream) != 0 && !c->failed) {
        c->failed = true;
        c->error = errno;
    }
    if (!c->failed) return true;
    fprintf(stderr, "%s: cannot write standard output: %s\n", program,
            c->error != 0 ? strerror(c->error) : "the write failed");
    return false;
}

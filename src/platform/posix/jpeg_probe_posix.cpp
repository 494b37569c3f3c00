// The catalogue's probe on POSIX systems (and Emscripten's file system).
#include <cerrno>
#include <unistd.h>
#include "platform/jpeg.h"
#include "platform/markers/header_probe.h"
#include "platform/posix/regular_file.h"

bool probe_jpeg_file(const char* path, JpegProbe* probe) {
    MarkerWalk walk;
    // Comes before the open, so probe is set up even when the file cannot be opened.
    start_header_probe(&walk, probe);
    const int fd = open_regular_file(path);
    if (fd < 0) return false;
    uint8_t buffer[jpeg_probe_read];
    size_t want = jpeg_probe_first_read;
    MarkerVerdict verdict = MarkerVerdict::NeedMore;
    while (verdict == MarkerVerdict::NeedMore) {
        ssize_t n;
        do {
            n = read(fd, buffer, want);
        } while (n < 0 && errno == EINTR);
        // End of file and a failed read both arrive as zero bytes; the loop ends only if that gets
        // a verdict other than NeedMore.
        verdict = probe_header_bytes(&walk, probe, buffer, n > 0 ? static_cast<size_t>(n) : 0);
        // Only the first read is limited to jpeg_probe_first_read; later ones may fill the buffer.
        want = sizeof buffer;
    }
    close(fd);
    return verdict == MarkerVerdict::Within;
}

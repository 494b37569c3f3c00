// A forked child decodes; the parent reads its peak from wait4.
#include "jpeg/decode_peak.h"
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdint>
#include "platform/jpeg.h"

namespace {

// Forks a child that decodes one file and reports its outcome only through the exit code, which
// the parent turns into a peak or -1.
enum ChildExit { Decoded = 0, NotOpened = 1, Refused = 2, WrongPixels = 3 };

[[noreturn]] void decode_in_child(const std::string& path, int w, int h) {
    if (path.empty()) _exit(Decoded);
    // Static storage keeps 1.4 MB off the stack; rows are packed at stride w, so w * h must not
    // exceed 350000.
    static uint32_t out[700 * 500];
    JpegPicture picture;
    if (!open_jpeg_file(&picture, path.c_str())) _exit(NotOpened);
    const bool decoded = decode_jpeg_scaled(&picture, w, h, out, w);
    close_jpeg(&picture);
    if (!decoded) _exit(Refused);
    _exit(out[0] == 0x00808080u && out[w * h - 1] == 0x00808080u ? Decoded : WrongPixels);
}

}  // namespace

long decode_peak_kb(const std::string& path, int w, int h, bool* decoded) {
    *decoded = false;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) decode_in_child(path, w, h);
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    // A refused decode still yields its peak, with *decoded left false; NotOpened and WrongPixels
    // give -1.
    if (code != Decoded && code != Refused) return -1;
    *decoded = code == Decoded;
    return usage.ru_maxrss;
}

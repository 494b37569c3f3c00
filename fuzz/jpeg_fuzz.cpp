// libFuzzer entry for the stage pictures' decoder: any bytes go through the
// header read and, when that succeeds, a decode to a reduced or an enlarged
// size, once from memory and once from a file (the game's own path, with its
// buffered file source).
#include <sys/mman.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "platform/jpeg.h"

namespace {

// Fixed storage: the largest target below is 96 x 96.
uint32_t out[96 * 97];

// Reduce pictures wider than 96 to a size that makes the scaling choice matter;
// enlarge small ones by an uneven factor.
void decode_open(JpegPicture* picture) {
    const uint32_t pw = picture->width, ph = picture->height;
    const int32_t w = pw > 96 ? static_cast<int32_t>(pw % 61 + 1) : static_cast<int32_t>(pw * 3 / 2 % 96 + 1);
    const int32_t h = ph > 96 ? static_cast<int32_t>(ph % 53 + 1) : static_cast<int32_t>(ph * 3 / 2 % 96 + 1);
    decode_jpeg_scaled(picture, w, h, out, 97);
    close_jpeg(picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JpegPicture picture;
    if (open_jpeg_memory(&picture, data, size)) decode_open(&picture);

    static int fd = memfd_create("wimbo-fuzz.jpg", 0);
    static char path[64];
    if (fd < 0) return 0;
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    if (open_jpeg_file(&picture, path)) decode_open(&picture);
    return 0;
}

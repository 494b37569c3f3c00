// Photograph-like JPEG files made with TurboJPEG for the picture benchmarks.
#include "photo_jpeg.h"
#include <turbojpeg.h>
#include <cstdlib>

// Fills a packed 32-bit image with two gradients, a tiled blue channel and xorshift noise, then
// compresses it in memory and returns a copy of the bytes; any failed compression aborts.
std::vector<uint8_t> photo_jpeg(int w, int h, uint32_t seed) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Xorshift never leaves zero, so the low bit is forced on; seeds 6 and 7 therefore give the
    // same picture.
    uint32_t state = seed | 1;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // One grain of -8 to 7 shifts all three channels alike, changing brightness more than
            // hue.
            const int grain = static_cast<int>(state & 15) - 8;
            auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            const uint32_t r = clamp(x * 255 / w + grain);
            const uint32_t g = clamp(y * 255 / h + grain);
            const uint32_t b = clamp(((x / 97 + y / 61) % 7) * 36 + grain);
            // On a little-endian machine 0x00RRGGBB lies in memory as B, G, R, unused, which is
            // what TJPF_BGRX reads.
            pixels[static_cast<size_t>(y) * w + x] = r << 16 | g << 8 | b;
        }
    }
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj, reinterpret_cast<const unsigned char*>(pixels.data()), w, 0, h, TJPF_BGRX, &out, &size,
                    TJSAMP_420, 90, 0) != 0)
        abort();
    // Copied before tjFree, since TurboJPEG allocated the buffer itself when given a null pointer.
    std::vector<uint8_t> bytes(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

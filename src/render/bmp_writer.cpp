// 24-bit BMP output: a 54-byte header, then the rows bottom first, each padded
// to a multiple of four bytes, blue-green-red per pixel.
#include "render/bmp_writer.h"
#include <cstdio>
#include "core/little_endian.h"

constexpr uint32_t header_bytes = 54;

bool write_bmp_file(const char* path, const uint32_t* pixels, int32_t width, int32_t height) {
    if (!path || !pixels || width <= 0 || height <= 0) return false;
    const uint64_t row_bytes = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
    const uint64_t image_bytes = row_bytes * static_cast<uint64_t>(height);
    // The file size field is 32 bits wide.
    if (image_bytes + header_bytes > 0xFFFFFFFFull) return false;

    uint8_t header[header_bytes] = {};
    header[0] = 'B';
    header[1] = 'M';
    put_u32_le(header + 2, static_cast<uint32_t>(image_bytes + header_bytes));
    put_u32_le(header + 10, header_bytes);
    put_u32_le(header + 14, 40);  // BITMAPINFOHEADER
    put_u32_le(header + 18, static_cast<uint32_t>(width));
    put_u32_le(header + 22, static_cast<uint32_t>(height));  // positive: bottom row first
    put_u16_le(header + 26, 1);
    put_u16_le(header + 28, 24);
    put_u32_le(header + 34, static_cast<uint32_t>(image_bytes));
    put_u32_le(header + 38, 2835);  // 72 dots per inch
    put_u32_le(header + 42, 2835);

    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool ok = fwrite(header, 1, header_bytes, f) == header_bytes;
    // Rows go out through a small fixed buffer, so no size of picture needs memory.
    uint8_t chunk[3 * 1024 + 4];
    for (int32_t y = height - 1; ok && y >= 0; y--) {
        const uint32_t* row = pixels + static_cast<int64_t>(y) * width;
        uint64_t written = 0;
        size_t used = 0;
        for (int32_t x = 0; x < width; x++) {
            const uint32_t p = row[x];
            chunk[used++] = static_cast<uint8_t>(p);
            chunk[used++] = static_cast<uint8_t>(p >> 8);
            chunk[used++] = static_cast<uint8_t>(p >> 16);
            if (used == 3 * 1024) {
                ok = ok && fwrite(chunk, 1, used, f) == used;
                written += used;
                used = 0;
            }
        }
        while ((written + used) % 4 != 0) chunk[used++] = 0;
        ok = ok && fwrite(chunk, 1, used, f) == used;
    }
    const bool closed = fclose(f) == 0;
    return ok && closed;
}

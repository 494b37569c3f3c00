// Reading xwd dumps and BMP files into plain pixel arrays.
#include "support/screen_dump.h"
#include <algorithm>
#include <cstdio>

// Decodes xwd dumps and BMP files, held whole in strings, into a Capture of 0x00RRGGBB pixels with
// the top row first. be32 and le32 read a header field at a byte offset without a bounds check, so
// each parser tests the string's size before using them.
static uint32_t be32(const std::string& s, size_t at) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
    return (uint32_t{ p[0] } << 24) | (uint32_t{ p[1] } << 16) | (uint32_t{ p[2] } << 8) | p[3];
}

static uint32_t le32(const std::string& s, size_t at) { return __builtin_bswap32(be32(s, at)); }

// A channel under mask, scaled to 0..255; *bits gets the mask's width.
static uint32_t channel(uint32_t pixel, uint32_t mask, int32_t* bits) {
    // __builtin_ctz is undefined for 0 and the division needs a nonzero max; *bits keeps its old
    // value.
    if (mask == 0) return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t max = mask >> shift;
    *bits = __builtin_popcount(mask);
    // Adding max / 2 rounds to nearest: 16 in a 5-bit channel becomes (4080 + 15) / 31 = 132, and
    // 31 becomes 255.
    return (((pixel & mask) >> shift) * 255 + max / 2) / max;
}

bool parse_xwd(const std::string& s, Capture* c) {
    if (s.size() < 100) return false;
    const uint32_t header = be32(s, 0), width = be32(s, 16), height = be32(s, 20), byte_order = be32(s, 28);
    const uint32_t bpp = be32(s, 44), line = be32(s, 48), ncolors = be32(s, 76);
    const uint32_t red = be32(s, 56), green = be32(s, 60), blue = be32(s, 64);
    // Pixels follow the header, whose size the dump states itself, and a colour map of 12 bytes an
    // entry.
    const size_t data = header + size_t{ ncolors } * 12;
    if ((bpp != 32 && bpp != 16) || s.size() < data + size_t{ line } * height) return false;
    c->width = static_cast<int32_t>(width);
    c->height = static_cast<int32_t>(height);
    c->pixels.resize(size_t{ width } * height);
    int32_t bits[3] = { 8, 8, 8 };
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            // line is the stored length of a row in bytes and may include padding, so it is not
            // derived from width.
            const size_t at = data + size_t{ y } * line + size_t{ x } * (bpp / 8);
            uint32_t v;
            if (bpp == 32) {
                v = byte_order == 0 ? le32(s, at) : be32(s, at);
            } else {
                const uint32_t b0 = static_cast<unsigned char>(s[at]), b1 = static_cast<unsigned char>(s[at + 1]);
                v = byte_order == 0 ? (b1 << 8 | b0) : (b0 << 8 | b1);
            }
            c->pixels[size_t{ y } * width + x] =
                channel(v, red, &bits[0]) << 16 | channel(v, green, &bits[1]) << 8 | channel(v, blue, &bits[2]);
        }
    }
    // A 5-6-5 picture gives 5.
    c->channel_bits = std::min(bits[0], std::min(bits[1], bits[2]));
    return true;
}

bool parse_bmp(const std::string& b, Capture* c) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    c->width = static_cast<int32_t>(le32(b, 18));
    c->height = static_cast<int32_t>(le32(b, 22));
    // Rows are padded to a multiple of four bytes: width 5 needs 15 and takes 16.
    const size_t row = (size_t(c->width) * 3 + 3) / 4 * 4;
    // A negative height marks a top-down BMP and is refused; width and height in *c are already
    // overwritten by then.
    if (c->width <= 0 || c->height <= 0 || b.size() < 54 + row * size_t(c->height)) return false;
    c->pixels.resize(size_t(c->width) * size_t(c->height));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data());
    for (int32_t y = 0; y < c->height; y++) {
        // The file stores the bottom row first, so y 0 reads the last one; each pixel is blue,
        // green, red.
        const unsigned char* r = p + 54 + row * size_t(c->height - 1 - y);
        for (int32_t x = 0; x < c->width; x++, r += 3)
            c->pixels[size_t(y) * size_t(c->width) + size_t(x)] = uint32_t{ r[2] } << 16 | uint32_t{ r[1] } << 8 | r[0];
    }
    c->channel_bits = 8;
    return true;
}

std::string read_file_bytes(const std::string& path) {
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    fclose(f);
    return bytes;
}

// JPEG fixtures through the classic libjpeg compressor.
#include "support/jpeg_fixtures.h"
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

// Turns 0x00RRGGBB pixels into JPEG bytes in memory, and finds or patches places in finished
// files. Both public encoders, and solid_jpeg through one of them, end in encode_sampled, which
// converts the pixels to the samples libjpeg expects and owns the Encoder for one picture.
// encode_rows then makes the libjpeg calls in their required order. A libjpeg error leaves it by
// longjmp, so the state needed for cleanup lives in the heap-allocated Encoder and not in locals
// of the frame. The size patch and the scan offset share one walk over the marker segments.
struct Encoder {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    jmp_buf jump;
    unsigned char* out;
    unsigned long size;
};

// libjpeg requires that error_exit does not return, and its default one ends the process; the jump
// turns the error into a false from encode_rows.
void on_error_exit(j_common_ptr c) { longjmp(static_cast<Encoder*>(c->client_data)->jump, 1); }

// setjmp lands here only; nothing with a destructor lives in this frame.
// luma_h and luma_v: the luma's sampling factors over chroma at 1 x 1 (0: libjpeg's own).
bool encode_rows(Encoder* e, const uint8_t* samples, int w, int h, int components, J_COLOR_SPACE space,
                 JpegKind kind, int quality, int luma_h, int luma_v) {
    // Must come before the first libjpeg call, since creating the compressor can already raise an
    // error.
    if (setjmp(e->jump)) return false;
    jpeg_create_compress(&e->c);
    // out and size start as null and 0, so libjpeg allocates the buffer with malloc and the caller
    // releases it with free.
    jpeg_mem_dest(&e->c, &e->out, &e->size);
    e->c.image_width = static_cast<JDIMENSION>(w);
    e->c.image_height = static_cast<JDIMENSION>(h);
    e->c.input_components = components;
    e->c.in_color_space = space;
    // Reads in_color_space, so that is set first; it also resets quality, sampling and scans, so
    // every override follows it.
    jpeg_set_defaults(&e->c);
    // The input stays CMYK and libjpeg converts it. This call resets the sampling factors too, so
    // it precedes the loop that sets them.
    if (kind == JpegKind::Ycck) jpeg_set_colorspace(&e->c, JCS_YCCK);
    jpeg_set_quality(&e->c, quality, TRUE);
    if (luma_h > 0) {
        for (int i = 0; i < e->c.num_components; i++) {
            e->c.comp_info[i].h_samp_factor = i == 0 ? luma_h : 1;
            e->c.comp_info[i].v_samp_factor = i == 0 ? luma_v : 1;
        }
    }
    // The scan script depends on the component count and colour space, which must be final by now.
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&e->c);
    jpeg_start_compress(&e->c, TRUE);
    const size_t row_bytes = static_cast<size_t>(w) * static_cast<size_t>(components);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (e->c.next_scanline < e->c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples + e->c.next_scanline * row_bytes);
        jpeg_write_scanlines(&e->c, &row, 1);
    }
    // Flushes the last data; out and size hold their final values only after this.
    jpeg_finish_compress(&e->c);
    return true;
}

std::vector<uint8_t> encode_sampled(const std::vector<uint32_t>& pixels, int w, int h, JpegKind kind, int quality,
                                    int luma_h, int luma_v) {
    const bool ink = kind == JpegKind::Cmyk || kind == JpegKind::Ycck;
    const int components = kind == JpegKind::Gray ? 1 : ink ? 4 : 3;
    std::vector<uint8_t> samples(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(components));
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); i++) {
        const uint32_t r = pixels[i] >> 16 & 0xFF, g = pixels[i] >> 8 & 0xFF, b = pixels[i] & 0xFF;
        uint8_t* s = &samples[i * static_cast<size_t>(components)];
        if (components == 1) {
            s[0] = static_cast<uint8_t>(r);
        } else if (components == 3) {
            s[0] = static_cast<uint8_t>(r);
            s[1] = static_cast<uint8_t>(g);
            s[2] = static_cast<uint8_t>(b);
        } else {
            // Inverted inks: K holds the brightest channel, C/M/Y the rest relative to it.
            const uint32_t k = r > g ? (r > b ? r : b) : (g > b ? g : b);
            // Example: r 200, g 100, b 50 gives k 200, then 255, (25500 + 100) / 200 = 128 and 64.
            // Black has k 0, where the fixed 255 avoids dividing by zero.
            s[0] = static_cast<uint8_t>(k ? (r * 255 + k / 2) / k : 255);
            s[1] = static_cast<uint8_t>(k ? (g * 255 + k / 2) / k : 255);
            s[2] = static_cast<uint8_t>(k ? (b * 255 + k / 2) / k : 255);
            s[3] = static_cast<uint8_t>(k);
        }
    }
    const J_COLOR_SPACE space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // Zeroed, so that out is null and the compressor can be destroyed even if its creation failed.
    Encoder* e = static_cast<Encoder*>(calloc(1, sizeof(Encoder)));
    if (!e) return {};
    // jpeg_create_compress clears the struct but keeps err and client_data, so both are set
    // beforehand.
    e->c.err = jpeg_std_error(&e->errors);
    e->errors.error_exit = on_error_exit;
    e->c.client_data = e;
    std::vector<uint8_t> bytes;
    if (encode_rows(e, samples.data(), w, h, components, space, kind, quality, luma_h, luma_v))
        bytes.assign(e->out, e->out + e->size);
    // Runs after success and failure alike; it does not release the output buffer.
    jpeg_destroy_compress(&e->c);
    free(e->out);
    free(e);
    return bytes;
}

}  // namespace

std::vector<uint8_t> encode_jpeg(const std::vector<uint32_t>& pixels, int w, int h, JpegKind kind, int quality) {
    return encode_sampled(pixels, w, h, kind, quality, 0, 0);
}

std::vector<uint8_t> encode_jpeg_sampled(const std::vector<uint32_t>& pixels, int w, int h, int luma_h, int luma_v,
                                         JpegKind kind, int quality) {
    return encode_sampled(pixels, w, h, kind, quality, luma_h, luma_v);
}

std::vector<uint32_t> test_pattern(int w, int h) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The divisor makes the last column exactly 255 and is 1 for a one-pixel width, where
            // x is 0 anyway.
            uint32_t r = static_cast<uint32_t>(255 * x / (w > 1 ? w - 1 : 1));
            uint32_t g = static_cast<uint32_t>(255 * y / (h > 1 ? h - 1 : 1));
            uint32_t b = static_cast<uint32_t>(255 * (x + y) / (w + h - 2 > 0 ? w + h - 2 : 1));
            if (x > w / 3 && x < w / 2 && y > h / 3 && y < h / 2) r = g = b = 20;
            // Cells are 2 x 2 pixels: at 32 x 32 the corner is 4 x 4, and x 2, y 0 is light while
            // x 0, y 0 keeps its ramp colour.
            if (x < w / 8 && y < h / 8 && ((x / 2 + y / 2) & 1)) r = g = b = 240;
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = r << 16 | g << 8 | b;
        }
    return pixels;
}

std::vector<uint8_t> solid_jpeg(uint32_t colour, int w, int h, JpegKind kind) {
    return encode_jpeg(std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h), colour), w, h, kind);
}

// Walks the marker segments before the scan: FF xx, then a 16-bit length.
static size_t find_segment(const std::vector<uint8_t>& jpeg, bool frame) {
    // Skips the two-byte start-of-image marker; no segment can therefore be found at 0, which
    // leaves 0 free to mean none.
    size_t i = 2;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        const uint8_t marker = jpeg[i + 1];
        const size_t length = static_cast<size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3];
        // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) lie in the range but
        // are not frame headers.
        const bool is_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && is_frame) return i;
        // The length counts its own two bytes but not the marker's: a one-component scan header
        // has length 8, so its data starts at i + 10.
        if (!frame && marker == 0xDA) return i + 2 + length;
        i += 2 + length;
    }
    return 0;
}

bool set_declared_size(std::vector<uint8_t>* jpeg, uint16_t w, uint16_t h) {
    const size_t sof = find_segment(*jpeg, true);
    // Marker, length and precision fill the first five bytes; then come height and width, high
    // byte first, so height 600 becomes 02 58.
    if (sof == 0 || sof + 9 > jpeg->size()) return false;
    (*jpeg)[sof + 5] = static_cast<uint8_t>(h >> 8);
    (*jpeg)[sof + 6] = static_cast<uint8_t>(h);
    (*jpeg)[sof + 7] = static_cast<uint8_t>(w >> 8);
    (*jpeg)[sof + 8] = static_cast<uint8_t>(w);
    return true;
}

size_t scan_data_offset(const std::vector<uint8_t>& jpeg) { return find_segment(jpeg, false); }

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector's data() may be null, which fwrite must never be given.
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out what is still buffered, so a full disk may show only here; it is called
    // first so that the file is closed even after a short write.
    return fclose(f) == 0 && ok;
}

// JPEG pictures, as a backend provides them: the size from the header, the pixels
// area-averaged to any size as 0x00RRGGBB words; paths are UTF-8. Failures are
// return values; nothing is printed and nothing stays allocated.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// The decoder's own state; only the platform sees inside.
struct JpegDecoder;

// One open picture: header read, pixels not decoded yet.
struct JpegPicture {
    JpegDecoder* decoder;  // null when not open
    uint32_t width;        // from the header, never 0 while open
    uint32_t height;
};

// A decode never produces an intermediate image wider or taller than this, and
// never lets the decoder's whole-image buffers (progressive and multi-scan
// pictures) take more than the budget.
constexpr int32_t jpeg_max_decoded_side = 16384;
constexpr long jpeg_memory_budget = 160L * 1024 * 1024;

// What a hostile file can make a decode cost is bounded by what the header
// claims, so these refuse a picture before any of its pixels is decoded. Every
// real photograph passes: 16384 x 16384 pixels, and blocks (8 x 8 samples of
// one channel) enough for 100 megapixels in four full-resolution channels.
constexpr uint64_t jpeg_max_pixels = uint64_t(1) << 28;
constexpr uint64_t jpeg_max_blocks = 6u << 20;
// Bytes read before the first scan (metadata, ICC profiles, previews) and in all.
constexpr uint64_t jpeg_max_header_bytes = 16u << 20;
constexpr uint64_t jpeg_max_bytes = 64u << 20;
// The scans of a progressive picture may walk its blocks this many times over
// (real ones: 4 to 8).
constexpr uint64_t jpeg_max_block_walks = 16;

// Opens a regular file and reads its header. False (and nothing open) when the
// file is missing, not a regular file, not a JPEG this decoder handles
// (arithmetic coding is refused, as the Windows codec refuses it), or over the
// limits above.
bool open_jpeg_file(JpegPicture* picture, const char* path);
// The same for a JPEG held in memory, which must outlive the open picture.
bool open_jpeg_memory(JpegPicture* picture, const uint8_t* data, size_t size);
// Decodes the open picture once, area-averaged to w x h (each at least 1):
// pixel (x, y) goes to out[y * out_stride + x] as 0x00RRGGBB. False on any
// failure; out may then hold part of the picture. The picture stays open.
// The decode holds a band of rows at a time, never the whole image (only a
// progressive picture's coefficients, within the budget above). When stop is
// given and becomes true, the decode gives up (false) within a few rows.
bool decode_jpeg_scaled(JpegPicture* picture, int32_t w, int32_t h, uint32_t* out, int64_t out_stride,
                        const std::atomic<bool>* stop = nullptr);
// Releases the decoder and the file; safe on a picture that is not open.
void close_jpeg(JpegPicture* picture);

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
// A picture decoded in several scans (progressive, or a channel per scan) holds
// every block's coefficients until its last scan: 128 bytes a block, cleared
// first and read again on output, a cost that grows with the blocks whatever the
// data. Such a picture may have the blocks of a 24-megapixel photograph at 4:2:0
// (6144 x 4096: 589,824), and its scans together may walk 8 times that many
// (libjpeg's progression walks such a picture 5.3 times; a picture of fewer
// blocks may walk its own up to jpeg_max_block_walks times).
constexpr uint64_t jpeg_max_held_blocks = 9u << 16;
constexpr uint64_t jpeg_max_walked_blocks = 8 * jpeg_max_held_blocks;
// Scans of one picture (real ones: 1 to about 12).
constexpr int jpeg_max_scans = 500;

// What a picture's markers claim, as any decoder reads them before decoding a
// pixel: the frame header, then each scan's header as the scan begins. A decoder
// calls jpeg_frame_within_limits once with the frame header and then
// jpeg_scan_within_limits for each scan before decoding any of its data, and
// gives the picture up at the first false; together they apply every limit above
// that a header claims (not the byte limits, which the reading applies).
struct JpegFrameClaims {
    uint32_t width, height;
    int components;                        // 1 to 4
    uint8_t h_sampling[4], v_sampling[4];  // per component, 1 to 4
    bool arithmetic;                       // arithmetic coding (refused: a block may cost no data)
    bool progressive;
};
struct JpegScanClaims {
    int components;         // coded in this scan, 1 to 4
    uint8_t component[4];   // their places in the frame header's list
};
// The work the claims seen so far add up to.
struct JpegWork {
    uint64_t blocks;         // of all components (8 x 8 samples each)
    uint64_t walked_blocks;  // by the scans counted so far
    int scans;
};

// Checks a frame header and starts *work; false when it claims too much.
bool jpeg_frame_within_limits(const JpegFrameClaims& frame, JpegWork* work);
// Counts one scan; false when the picture's scans walk or hold more than allowed.
bool jpeg_scan_within_limits(const JpegFrameClaims& frame, const JpegScanClaims& scan, JpegWork* work);
// Whether a decode to w x h into rows out_stride pixels apart may be asked for.
bool jpeg_decode_size_allowed(int32_t w, int32_t h, int64_t out_stride);

// What the catalogue's scan learns of a file, without decoding it.
struct JpegProbe {
    uint32_t width, height;  // the frame's size, never 0 when the probe passed
    uint64_t bytes_read;     // of the file, passed or not: the probe's cost
};

// Reads a regular file's markers up to its first scan's header, never any of
// its data, through the same marker walk on every build: true (with the frame's
// size) when it is a JPEG whose headers keep every limit above that they claim
// and that no decoder here refuses by its headers alone (arithmetic coding, a
// second frame, channels other than 1 to 4). A picture cut off or damaged after
// its first scan's header passes; its decode fails later.
bool probe_jpeg_file(const char* path, JpegProbe* probe);
// What the open picture's decoder has spent so far, decoding or failing: the
// bytes of the file it took, and the blocks of the scans it began (each scan's
// blocks counted whole as it begins, as the limits above count them). Where the
// decoder works out of sight (WIC, which under Wine decodes the picture when it
// opens it), the whole file and all of its scans.
struct JpegEffort {
    uint64_t bytes;
    uint64_t blocks;
};
JpegEffort jpeg_effort(const JpegPicture& picture);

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

// The limits of jpeg.h applied to what a picture's headers claim, the same for
// every decoder: what a hostile file can make a decode cost is bounded before
// any of its data is decoded.
#include "platform/jpeg.h"

namespace {

uint64_t up_div(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

int largest(const uint8_t* values, int count) {
    int most = 1;
    for (int i = 0; i < count; i++) most = values[i] > most ? values[i] : most;
    return most;
}

// A component's blocks across and down: its samples (the picture's size scaled
// by its sampling against the largest) in blocks of 8, rounded up, as decoders
// lay them out.
uint64_t blocks_across(const JpegFrameClaims& f, int c) {
    return up_div(uint64_t(f.width) * f.h_sampling[c], 8 * uint64_t(largest(f.h_sampling, f.components)));
}
uint64_t blocks_down(const JpegFrameClaims& f, int c) {
    return up_div(uint64_t(f.height) * f.v_sampling[c], 8 * uint64_t(largest(f.v_sampling, f.components)));
}

// Blocks one scan walks: a lone component's own blocks, or whole units of
// several (each unit its components' sampling factors' worth of blocks, the
// units covering the picture rounded up).
uint64_t blocks_in_scan(const JpegFrameClaims& f, const JpegScanClaims& s) {
    if (s.components == 1) return blocks_across(f, s.component[0]) * blocks_down(f, s.component[0]);
    const uint64_t units = up_div(f.width, 8 * uint64_t(largest(f.h_sampling, f.components))) *
                           up_div(f.height, 8 * uint64_t(largest(f.v_sampling, f.components)));
    uint64_t per_unit = 0;
    for (int i = 0; i < s.components; i++)
        per_unit += uint64_t(f.h_sampling[s.component[i]]) * f.v_sampling[s.component[i]];
    return units * per_unit;
}

bool valid_scan(const JpegFrameClaims& f, const JpegScanClaims& s) {
    if (s.components < 1 || s.components > 4 || s.components > f.components) return false;
    for (int i = 0; i < s.components; i++)
        if (s.component[i] >= f.components) return false;
    return true;
}

}  // namespace

bool jpeg_frame_within_limits(const JpegFrameClaims& f, JpegWork* work) {
    *work = JpegWork{ 0, 0, 0 };
    if (f.width == 0 || f.height == 0 || f.arithmetic || uint64_t(f.width) * f.height > jpeg_max_pixels ||
        f.components < 1 || f.components > 4)
        return false;
    for (int c = 0; c < f.components; c++) {
        if (f.h_sampling[c] < 1 || f.h_sampling[c] > 4 || f.v_sampling[c] < 1 || f.v_sampling[c] > 4) return false;
        work->blocks += blocks_across(f, c) * blocks_down(f, c);
    }
    if (work->blocks > jpeg_max_blocks) return false;
    return !f.progressive || work->blocks <= jpeg_max_held_blocks;
}

bool jpeg_scan_within_limits(const JpegFrameClaims& f, const JpegScanClaims& s, JpegWork* work) {
    if (!valid_scan(f, s) || work->scans >= jpeg_max_scans) return false;
    work->scans++;
    work->walked_blocks += blocks_in_scan(f, s);
    // A first scan without every component makes a sequential picture one of
    // several scans, which holds its blocks like a progressive one.
    const bool held = f.progressive || work->scans > 1 || s.components < f.components;
    if (!held) return true;
    return work->blocks <= jpeg_max_held_blocks && work->walked_blocks <= jpeg_max_walked_blocks &&
           work->walked_blocks <= jpeg_max_block_walks * work->blocks;
}

bool jpeg_decode_size_allowed(int32_t w, int32_t h, int64_t out_stride) {
    return w >= 1 && h >= 1 && w <= jpeg_max_decoded_side && h <= jpeg_max_decoded_side && out_stride >= w;
}

// Hostile JPEG files written byte by byte: headers that claim huge pictures over
// entropy-coded data that costs a decoder much work for few bytes. For the
// decoder's tests, the fuzzer's seeds and the benchmarks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class BombCoding { Huffman, Arithmetic };

struct BombShape {
    BombCoding coding;
    uint16_t width, height;
    int components;          // 1 (gray), 3 (YCbCr) or 4 (CMYK), every one sampled 1 x 1
    uint16_t restart_rows;   // restart markers every this many block rows (0: none)
    bool renumber_last;      // the last restart marker carries the wrong number
    bool scan_per_component = false;  // Huffman: a scan for each component (a sequential
                                      // picture the decoder holds whole), not one for all
};

// A sequential picture of one flat gray. Huffman: every block is a zero DC
// difference and an end of block, two bits, so the data is width * height *
// components / 256 zero bytes. Arithmetic: no data at all; the decoder reads
// zero bits after the end-of-image marker until the picture is full.
std::vector<uint8_t> flat_bomb(const BombShape& shape);
// A progressive gray picture of width x height: one DC scan and then `scans`
// more scans that each walk every block of the picture with a single run of
// ends of block, a few bytes per scan.
std::vector<uint8_t> many_scans_bomb(uint16_t width, uint16_t height, int scans);
// A small valid gray picture (flat) whose frame header comes only after about
// `padding` bytes (3 fewer at most) of comment segments after the start-of-image
// marker: metadata as large as a header may be.
std::vector<uint8_t> padded_header_jpeg(size_t padding);

// Small JPEG pictures made on the spot with libjpeg-turbo's compressor, for the
// stage-picture tests, the fuzzer's seed corpus and the benchmarks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class JpegKind { Baseline, Gray, Cmyk, Ycck, Progressive };

// Encodes w x h pixels (0x00RRGGBB, row after row) as a JPEG of the given kind;
// empty when the compressor fails. Gray uses the red channel; CMYK and YCCK
// store the inks inverted with an Adobe marker, as Photoshop does.
std::vector<uint8_t> encode_jpeg(const std::vector<uint32_t>& pixels, int w, int h, JpegKind kind,
                                 int quality = 100);
// The same with the first channel sampled luma_h x luma_v times as finely as the
// others (1 x 1: 4:4:4, 2 x 1: 4:2:2, 1 x 2: 4:4:0, 2 x 2: 4:2:0, 4 x 1: 4:1:1).
std::vector<uint8_t> encode_jpeg_sampled(const std::vector<uint32_t>& pixels, int w, int h, int luma_h, int luma_v,
                                         JpegKind kind = JpegKind::Baseline, int quality = 90);
// Smooth ramps with a sharp-edged square and a fine checker corner: what
// photographs have, in a few kilobytes (0x00RRGGBB, row after row).
std::vector<uint32_t> test_pattern(int w, int h);
// One colour all over.
std::vector<uint8_t> solid_jpeg(uint32_t colour, int w, int h, JpegKind kind = JpegKind::Baseline);
// Rewrites the size in the frame header; false when there is no frame header.
bool set_declared_size(std::vector<uint8_t>* jpeg, uint16_t w, uint16_t h);
// Offset of the first byte after the start-of-scan header, or 0 when there is none.
size_t scan_data_offset(const std::vector<uint8_t>& jpeg);
// Writes bytes to a file; false on any failure.
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

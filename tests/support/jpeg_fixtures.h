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
// One colour all over.
std::vector<uint8_t> solid_jpeg(uint32_t colour, int w, int h, JpegKind kind = JpegKind::Baseline);
// Rewrites the size in the frame header; false when there is no frame header.
bool set_declared_size(std::vector<uint8_t>* jpeg, uint16_t w, uint16_t h);
// Offset of the first byte after the start-of-scan header, or 0 when there is none.
size_t scan_data_offset(const std::vector<uint8_t>& jpeg);
// Writes bytes to a file; false on any failure.
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Writes the fuzzer's starting corpus into the folder named on the command line:
// small pictures of every kind the decoder reads (baseline, progressive, gray,
// CMYK, YCCK), and hostile ones: headers claiming gigapixels over arithmetic
// coding, pictures over the pixel and block limits, scans walking a picture
// again and again, a sequential picture of a scan per channel, and garbage
// before the frame header.
#include <cstdio>
#include <string>
#include <vector>
#include "support/jpeg_bombs.h"
#include "support/jpeg_fixtures.h"

namespace {

bool write_seed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = std::string(folder) + "/" + name + ".jpg";
    if (!bytes.empty() && write_bytes(path, bytes)) return true;
    fprintf(stderr, "wimbo-jpeg-seeds: cannot write %s\n", path.c_str());
    return false;
}

// A header alone: what the limits refuse before any data is read.
std::vector<uint8_t> header_of(std::vector<uint8_t> jpeg) {
    jpeg.resize(scan_data_offset(jpeg));
    return jpeg;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wimbo-jpeg-seeds FOLDER\n");
        return 2;
    }
    const struct {
        const char* name;
        JpegKind kind;
        int w, h;
    } seeds[] = {
        { "baseline", JpegKind::Baseline, 37, 21 }, { "progressive", JpegKind::Progressive, 120, 70 },
        { "gray", JpegKind::Gray, 9, 130 },         { "cmyk", JpegKind::Cmyk, 16, 16 },
        { "ycck", JpegKind::Ycck, 5, 3 },           { "tiny", JpegKind::Baseline, 1, 1 },
    };
    for (const auto& s : seeds) {
        std::vector<uint32_t> pixels(static_cast<size_t>(s.w) * static_cast<size_t>(s.h));
        for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
        if (!write_seed(argv[1], s.name, encode_jpeg(pixels, s.w, s.h, s.kind, 75))) return 1;
    }
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } bombs[] = {
        { "arithmetic_restarts", flat_bomb({ BombCoding::Arithmetic, 65500, 65500, 1, 8, true }) },
        { "arithmetic_plain", flat_bomb({ BombCoding::Arithmetic, 65500, 65500, 1, 0, false }) },
        { "over_pixels", header_of(flat_bomb({ BombCoding::Huffman, 16385, 16384, 1, 0, false })) },
        { "over_blocks", header_of(flat_bomb({ BombCoding::Huffman, 16384, 8200, 3, 0, false })) },
        { "flat_restarts", flat_bomb({ BombCoding::Huffman, 256, 256, 3, 2, true }) },
        { "many_scans", many_scans_bomb(512, 256, 40) },
        { "scan_per_channel", flat_bomb({ BombCoding::Huffman, 256, 256, 3, 0, false, true }) },
        { "padded_header", padded_header_jpeg(70000) },
    };
    for (const auto& b : bombs)
        if (!write_seed(argv[1], b.name, b.bytes)) return 1;
    return 0;
}

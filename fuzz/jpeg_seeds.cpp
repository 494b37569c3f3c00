// Writes the fuzzer's starting corpus: small pictures of every kind the decoder
// reads (baseline, progressive, gray, CMYK, YCCK) into the folder named on the
// command line.
#include <cstdio>
#include <string>
#include <vector>
#include "support/jpeg_fixtures.h"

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
        const std::vector<uint8_t> bytes = encode_jpeg(pixels, s.w, s.h, s.kind, 75);
        const std::string path = std::string(argv[1]) + "/" + s.name + ".jpg";
        if (bytes.empty() || !write_bytes(path, bytes)) {
            fprintf(stderr, "wimbo-jpeg-seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

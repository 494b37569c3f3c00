// Writes the pictures the other decoders (WIC under Wine, stb natively and in the
// browser) are checked against into one folder, each with what libjpeg makes of it
// (wimbo-jpeg-reference FOLDER).
#include <cstdio>
#include <string>
#include <vector>
#include "platform/jpeg.h"
#include "support/jpeg_fixtures.h"

namespace {

struct Case {
    const char* name;
    JpegKind kind;
    int width, height;     // the picture
    int target_w, target_h;
};

// Reductions by DCT-sized and odd factors, an enlargement, and every colour kind.
constexpr Case cases[] = {
    { "baseline-down", JpegKind::Baseline, 400, 300, 130, 97 },
    { "baseline-eighth", JpegKind::Baseline, 640, 480, 80, 60 },
    { "baseline-up", JpegKind::Baseline, 60, 40, 260, 173 },
    { "tall", JpegKind::Baseline, 150, 320, 71, 151 },
    { "gray", JpegKind::Gray, 320, 200, 101, 63 },
    { "cmyk", JpegKind::Cmyk, 200, 160, 90, 72 },
    { "progressive", JpegKind::Progressive, 480, 360, 200, 150 },
    // Over 42 megapixels: a whole 32-bit image of it would pass 160 MB. Onto the
    // arena of a 1920 x 1080 screen, as the game shows it.
    { "sixty-megapixels", JpegKind::Baseline, 9487, 6325, 697, 465 },
};

bool write_case(FILE* list, const std::string& folder, const Case& c) {
    const std::vector<uint8_t> jpeg = encode_jpeg(test_pattern(c.width, c.height), c.width, c.height, c.kind, 95);
    const std::string file = std::string(c.name) + ".jpg";
    if (jpeg.empty() || !write_bytes(folder + "/" + file, jpeg)) return false;
    JpegPicture picture;
    if (!open_jpeg_memory(&picture, jpeg.data(), jpeg.size())) return false;
    std::vector<uint32_t> out(static_cast<size_t>(c.target_w) * static_cast<size_t>(c.target_h));
    const bool decoded = decode_jpeg_scaled(&picture, c.target_w, c.target_h, out.data(), c.target_w);
    close_jpeg(&picture);
    if (!decoded) return false;
    std::vector<uint8_t> bytes;
    for (uint32_t p : out)
        for (int k = 0; k < 4; k++) bytes.push_back(static_cast<uint8_t>(p >> (8 * k)));
    const std::string reference = std::string(c.name) + ".rgb";
    if (!write_bytes(folder + "/" + reference, bytes)) return false;
    fprintf(list, "%s %d %d %d %d %s\n", file.c_str(), c.width, c.height, c.target_w, c.target_h, reference.c_str());
    return true;
}

// A header that declares a picture beyond the decoder's limits.
bool write_oversized(FILE* list, const std::string& folder) {
    std::vector<uint8_t> jpeg = solid_jpeg(0x336699, 16, 16);
    if (!set_declared_size(&jpeg, 20000, 20000) || !write_bytes(folder + "/oversized.jpg", jpeg)) return false;
    fprintf(list, "oversized.jpg 20000 20000 100 100 -\n");
    return true;
}

}  // namespace

// cases.txt lists "file width height target_width target_height reference" per
// line, a reference being the target's 0x00RRGGBB words, little-endian, row after
// row; a reference of "-" means the decoder must refuse the picture.
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    FILE* list = fopen((folder + "/cases.txt").c_str(), "w");
    if (!list) return 1;
    bool ok = true;
    for (const Case& c : cases) ok = write_case(list, folder, c) && ok;
    ok = write_oversized(list, folder) && ok;
    return fclose(list) == 0 && ok ? 0 : 1;
}

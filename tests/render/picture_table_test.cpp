// The same folder gives the same catalogue, in the same order, and the same
// picture at every stage on every build (libjpeg, stb in the browser's build,
// WIC on Windows): the scan reads only the files' headers, through the same
// marker walk, and a stage whose picture fails falls back to the next lower one
// at once. The pictures are fixtures, so that no encoder is needed here.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "render/scenery.h"
#include "render/stage_backdrop.h"
#include "render/stage_pictures.h"
#include "support/scratch_folder.h"

namespace {

std::vector<uint8_t> fixture(const char* name) {
    const std::string path = std::string(WIMBO_TEST_FIXTURES) + "/pictures/" + name;
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t piece[4096];
    size_t n;
    while ((n = fread(piece, 1, sizeof piece, f)) > 0) bytes.insert(bytes.end(), piece, piece + n);
    fclose(f);
    return bytes;
}

// Offset of the first byte after the first start-of-scan header.
size_t scan_data(const std::vector<uint8_t>& j) {
    for (size_t i = 2; i + 3 < j.size(); i++)
        if (j[i] == 0xFF && j[i + 1] == 0xDA) return i + 2 + (size_t(j[i + 2]) << 8 | j[i + 3]);
    return 0;
}

// The frame header's size rewritten.
std::vector<uint8_t> declared(std::vector<uint8_t> j, uint16_t w, uint16_t h) {
    for (size_t i = 2; i + 8 < j.size(); i++)
        if (j[i] == 0xFF && (j[i + 1] == 0xC0 || j[i + 1] == 0xC2)) {
            j[i + 5] = uint8_t(h >> 8);
            j[i + 6] = uint8_t(h);
            j[i + 7] = uint8_t(w >> 8);
            j[i + 8] = uint8_t(w);
            break;
        }
    return j;
}

std::string text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

struct TableFile {
    const char* name;
    std::vector<uint8_t> bytes;
};

TEST(PictureTable, EveryBuildCataloguesAndShowsTheSameFolderAlike) {
    const std::vector<uint8_t> apple = fixture("apple.jpg"), zebra = fixture("zebra.jpg"), gray = fixture("gray.jpg");
    ASSERT_FALSE(apple.empty() || zebra.empty() || gray.empty());
    ASSERT_GT(scan_data(apple), 0u);
    ASSERT_LT(scan_data(apple), apple.size() / 2);
    ASSERT_LT(scan_data(zebra), zebra.size() / 2);
    // The data after a few bytes replaced by stuffed 0xFF bytes (one bits, which
    // no Huffman code is) to the file's length, and no end marker.
    std::vector<uint8_t> corrupt = apple;
    for (size_t i = scan_data(apple) + 16; i + 1 < corrupt.size(); i += 2) {
        corrupt[i] = 0xFF;
        corrupt[i + 1] = 0x00;
    }
    corrupt.back() = 0x00;
    std::vector<uint8_t> stray = apple;  // stray bytes where a marker must stand
    stray.insert(stray.begin() + 2, { 0x12, 0x34 });

    const TableFile files[] = {
        { "1-apple.jpg", apple },
        { "2-truncated.jpg", std::vector<uint8_t>(apple.begin(), apple.begin() + long(apple.size() / 2)) },
        { "3-zebra.jpg", zebra },
        { "4-corrupt.jpg", corrupt },
        { "5-oversized.jpg", declared(apple, 20000, 20000) },
        { "6-not-a-jpeg.jpg", std::vector<uint8_t>{ 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13 } },
        { "7-progressive-truncated.jpg", std::vector<uint8_t>(zebra.begin(), zebra.begin() + long(zebra.size() / 2)) },
        { "8-stray.jpg", stray },
        { "9-empty.jpg", {} },
        { "A-gray.JPEG", gray },
        { "B-text.jpg", std::vector<uint8_t>{ 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e' } },
    };
    ScratchFolder scratch("wimbo-picture-table");
    ASSERT_FALSE(scratch.path.empty());
    for (const TableFile& f : files) ASSERT_FALSE(scratch.write(f.name, text(f.bytes)).empty()) << f.name;

    Arena arena = {};
    arena.width = 600;
    arena.height = 280;
    arena.stride = 601;
    std::vector<uint32_t> image(601 * 281, 0);
    Scenery scenery = {};
    scenery.image.pixels = image.data();
    scan_stage_pictures(&scenery, scratch.path.c_str());

    // Catalogued: the files whose headers are whole and within the limits,
    // however their data fails.
    const std::vector<std::string> catalogue = { "1-apple.jpg", "2-truncated.jpg", "3-zebra.jpg", "4-corrupt.jpg",
                                                 "7-progressive-truncated.jpg", "A-gray.JPEG" };
    // Each stage, the catalogue index of its picture (-1: plain paper).
    const struct {
        int32_t stage;
        int shown;
    } stages[] = { { 1, 0 }, { 4, 0 }, { 7, 2 }, { 10, 2 }, { 13, 2 }, { 16, 5 }, { 100, 5 }, { 5, 0 } };
#if WIMBO_DECODES_PICTURES
    std::vector<std::string> names;
    for (uint64_t i = 0; i < scenery.pictures.catalogue.picture_count; i++)
        names.push_back(scenery.pictures.catalogue.picture_names[i]);
    EXPECT_EQ(names, catalogue);
    for (const auto& s : stages) {
        lay_out_backdrop(arena, &scenery, s.stage);
        EXPECT_EQ(int64_t(scenery.pictures.shown) - 1, s.shown) << "stage " << s.stage;
        EXPECT_NE(scenery.pictures.backdrop.pixels, nullptr) << "stage " << s.stage;
        EXPECT_NE(image[size_t(cell_index(arena, 305, 145))], paper_colour) << "stage " << s.stage;
    }
#else
    // A build without a decoder: no picture, every stage on plain paper.
    EXPECT_EQ(scenery.pictures.catalogue.picture_count, 0u);
    (void)catalogue;
    for (const auto& s : stages) {
        lay_out_backdrop(arena, &scenery, s.stage);
        EXPECT_EQ(scenery.pictures.backdrop.pixels, nullptr) << "stage " << s.stage;
    }
#endif
    release_stage_pictures(&scenery);
}

}  // namespace

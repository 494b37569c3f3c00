// The BMP writer: header fields, bottom-up rows, blue-green-red bytes, row
// padding, and refusals.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "render/bmp_writer.h"
#include "support/scratch_folder.h"

namespace {

// A file that cannot be opened gives an empty vector, which the caller's size check catches before
// a byte is indexed.
std::vector<uint8_t> read_all(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    // An int, since EOF must stay distinct from the byte 0xFF.
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    fclose(f);
    return bytes;
}

// Reads least significant byte first. The caller must have checked that at + 3 is inside b. The
// top byte is made unsigned before its shift, as 0x80 or more would not fit a signed int.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(RenderBmp, WritesBottomUpBlueGreenRedRowsPaddedToFourBytes) {
    // Widths 1, 3 and 4 need 1, 3 and 0 bytes of padding; 1100 crosses the writer's chunk.
    // Other checkouts' suites may run at the same time: a folder of this test's
    // own. (Not a name after the process: WebAssembly's every process is 42.)
    const ScratchFolder scratch("render-bmp");
    ASSERT_FALSE(scratch.path.empty());
    for (int32_t width : { 1, 3, 4, 1100 }) {
        SCOPED_TRACE(width);
        const int32_t height = 2;
        std::vector<uint32_t> px(size_t(width) * height);
        // The three channels start apart and each pixel differs from its neighbour, so swapped
        // bytes, columns or rows show: pixel 0 is 0x102030, pixel 1 is 0x112131.
        for (int32_t i = 0; i < width * height; i++) px[size_t(i)] = (0x00102030u + uint32_t(i) * 0x010101u) & 0x00FFFFFFu;
        const std::string path = scratch.file("widths.bmp");
        ASSERT_TRUE(write_bmp_file(path.c_str(), px.data(), width, height));
        const std::vector<uint8_t> b = read_all(path);
        // The bytes are in memory by now; removing the file here also covers an assertion that
        // leaves the test early.
        remove(path.c_str());
        // Rounds up to a multiple of four: width 3 gives 9, then 12; width 1100 gives 3300,
        // already a multiple.
        const size_t row = (size_t(width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(b.size(), 54 + row * height);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(u32(b, 2), b.size());
        EXPECT_EQ(u32(b, 10), 54u);
        EXPECT_EQ(u32(b, 14), 40u);
        EXPECT_EQ(u32(b, 18), uint32_t(width));
        EXPECT_EQ(u32(b, 22), uint32_t(height));
        EXPECT_EQ(b[26] | b[27] << 8, 1);
        EXPECT_EQ(b[28] | b[29] << 8, 24);
        EXPECT_EQ(u32(b, 30), 0u);  // uncompressed
        for (int32_t file_row = 0; file_row < height; file_row++) {
            // File row 0 holds the bottom row, y = 1 here.
            const int32_t y = height - 1 - file_row;
            const size_t base = 54 + row * size_t(file_row);
            for (int32_t x = 0; x < width; x++) {
                const uint32_t p = px[size_t(y) * width + x];
                ASSERT_EQ(b[base + 3 * x], uint8_t(p)) << x << "," << y;
                ASSERT_EQ(b[base + 3 * x + 1], uint8_t(p >> 8)) << x << "," << y;
                ASSERT_EQ(b[base + 3 * x + 2], uint8_t(p >> 16)) << x << "," << y;
            }
            for (size_t k = size_t(width) * 3; k < row; k++) ASSERT_EQ(b[base + k], 0) << "padding";
        }
    }
}

TEST(RenderBmp, RefusesWhatItCannotWrite) {
    const uint32_t px[4] = {};
    // A path in an existing folder, so these refusals come from the arguments.
    const std::string ok_path = testing::TempDir() + "render_bmp_refused.bmp";
    EXPECT_FALSE(write_bmp_file("/nonexistent-dir/x.bmp", px, 2, 2));
    EXPECT_FALSE(write_bmp_file(ok_path.c_str(), px, 0, 2));
    EXPECT_FALSE(write_bmp_file(ok_path.c_str(), px, 2, -1));
    EXPECT_FALSE(write_bmp_file(ok_path.c_str(), nullptr, 2, 2));
    // 120000 bytes a row times 40000 rows is 4.8 billion. px holds four pixels, so the refusal
    // must come before any are read beyond them.
    EXPECT_FALSE(write_bmp_file(ok_path.c_str(), px, 40000, 40000));  // beyond the 32-bit size field
    EXPECT_FALSE(write_bmp_file("/dev/full", px, 2, 2));               // the write itself fails
}

}  // namespace

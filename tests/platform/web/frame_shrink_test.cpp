// The layout shrunk into a smaller canvas: the area average of the whole frame,
// and bands of it made again alone exactly as the whole pass makes them.
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "platform/web/frame_shrink.h"

namespace {

// Keeps the working memory beside the shrink that was started on it; the vector must live,
// unresized, as long as s is used.
struct Shrink {
    std::vector<uint64_t> memory;
    FrameShrink s;
    // Whole 64-bit words keep the block aligned for them, and the extra one covers the division's
    // remainder: 17 bytes need 17 / 8 + 1 = 3 words.
    Shrink(int32_t sw, int32_t sh, int32_t w, int32_t h) : memory(frame_shrink_bytes(sw, sh, w, h) / 8 + 1) {
        start_frame_shrink(&s, memory.data(), sw, sh, w, h);
    }
    // Copies the target as one run, taking its rows to follow each other without gaps.
    std::vector<uint32_t> pixels() const {
        return std::vector<uint32_t>(s.shrunk.pixels, s.shrunk.pixels + s.shrunk.width * s.shrunk.height);
    }
};

// A xorshift generator: the same seed repeats the same picture, and a seed of 0 would give only
// black.
std::vector<uint32_t> noise(int32_t w, int32_t h, uint32_t seed) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (uint32_t& v : p) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = seed & 0xFFFFFFu;
    }
    return p;
}

}  // namespace

TEST(FrameShrink, EachPixelIsTheRoundedMeanOfTheAreaItCovers) {
    // 4 x 2 into 2 x 1: each target pixel averages a 2 x 2 block.
    std::vector<uint32_t> frame = { 0x000000, 0x0A0B0C, 0xFF0000, 0xFF0000, 0x010203, 0x000000, 0x00FF00, 0x0000FF };
    Shrink k(4, 2, 2, 1);
    const PixelView view = { frame.data(), 4, 2, 4 };
    // The returned band is in rows of the target, not of the frame.
    const Rect band = shrink_frame_rect(&k.s, view, Rect{ 0, 0, 4, 2 });
    EXPECT_EQ(band.top, 0);
    EXPECT_EQ(band.bottom, 1);
    EXPECT_EQ(band.right, 2);
    // (0 + 10 + 1 + 0) / 4 = 2.75 -> 3; (0 + 11 + 2) / 4 = 3.25 -> 3; (0 + 12 + 3) / 4 = 3.75 -> 4.
    EXPECT_EQ(k.pixels()[0], 0x030304u);
    // (255 + 255) / 4 = 127.5 -> 128; 255 / 4 -> 64; 255 / 4 -> 64.
    EXPECT_EQ(k.pixels()[1], 0x804040u);
}

TEST(FrameShrink, ABandMadeAgainAloneEqualsTheWholePass) {
    // None of these ratios is whole, so target pixels cover parts of source pixels: 1389 / 978 is
    // about 1.42.
    const struct {
        int32_t sw, sh, w, h;
    } sizes[] = { { 1389, 994, 978, 700 }, { 679, 824, 412, 500 }, { 689, 524, 541, 412 }, { 7, 5, 3, 2 } };
    for (const auto& z : sizes) {
        std::vector<uint32_t> frame = noise(z.sw, z.sh, 12345u + static_cast<uint32_t>(z.sw));
        const PixelView view = { frame.data(), z.sw, z.sh, z.sw };
        Shrink whole(z.sw, z.sh, z.w, z.h);
        shrink_frame_rect(&whole.s, view, Rect{ 0, 0, z.sw, z.sh });
        const std::vector<uint32_t> expected = whole.pixels();
        // Changed rows, then only their bands averaged again over the old picture.
        Shrink bands(z.sw, z.sh, z.w, z.h);
        // Another seed than the frame's, so a target row that is not made again keeps visibly old
        // colours.
        std::vector<uint32_t> before = noise(z.sw, z.sh, 99u);
        const PixelView old_view = { before.data(), z.sw, z.sh, z.sw };
        shrink_frame_rect(&bands.s, old_view, Rect{ 0, 0, z.sw, z.sh });
        // Together the three cover every row; for a height of 994 they are rows 0 to 330, 331
        // alone, and 332 to 993.
        const Rect changes[] = { { 0, 0, z.sw, z.sh / 3 }, { 2, z.sh / 3, 5, z.sh / 3 + 1 }, { 0, z.sh / 3 + 1, z.sw, z.sh } };
        for (const Rect& r : changes) {
            for (int32_t y = r.top; y < r.bottom; y++)
                for (int32_t x = 0; x < z.sw; x++) before[static_cast<size_t>(y) * z.sw + x] = frame[static_cast<size_t>(y) * z.sw + x];
        }
        // By now the old picture equals the frame. A target row on a border needs rows of several
        // changes: 994 into 700 makes row 233 from 330.86 to 332.28.
        for (const Rect& r : changes) {
            const Rect band = shrink_frame_rect(&bands.s, old_view, r);
            // The band must reach down to the rounded-down top and up to the rounded-up bottom:
            // source row 331 of 994 needs at least target row 233 of 700.
            EXPECT_LE(band.top, static_cast<int64_t>(r.top) * z.h / z.sh);
            EXPECT_GE(band.bottom, (static_cast<int64_t>(r.bottom) * z.h + z.sh - 1) / z.sh);
        }
        EXPECT_EQ(bands.pixels(), expected) << z.sw << "x" << z.sh << " into " << z.w << "x" << z.h;
    }
}

TEST(FrameShrink, NothingOutsideTheFrameIsAveraged) {
    std::vector<uint32_t> frame(20 * 10, 0x808080u);
    Shrink k(20, 10, 10, 5);
    // Bottoms are exclusive, so a rectangle starting at row 10 of a 10-row frame shares no row
    // with it.
    const Rect band = shrink_frame_rect(&k.s, PixelView{ frame.data(), 20, 10, 20 }, Rect{ 0, 10, 20, 20 });
    EXPECT_GE(band.top, band.bottom);
}

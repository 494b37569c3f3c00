// The game's 0x00RRGGBB frame as the canvas's RGBA bytes, only where a rectangle
// says, clipped to the frame.
#include <gtest/gtest.h>
#include <vector>
#include "platform/web/frame_rgba.h"

namespace {

// Kept small and unequal, so that swapping the two or mixing up rows and columns changes the
// result.
constexpr int32_t width = 5, height = 4;
// No converted byte can equal this: red runs 0x10 to 0x14, green 0x20 to 0x23, blue 0x30 to 0x33,
// alpha is 255.
constexpr uint8_t untouched = 0x5A;

// Red grows with x, green and blue with y, so each pixel of the frame differs: (4, 3) gives
// 0x00142333.
uint32_t pixel_at(int32_t x, int32_t y) { return 0x00102030u + static_cast<uint32_t>(x * 0x010000 + y * 0x000101); }

}  // namespace

TEST(FrameRgba, ConvertsOnlyTheRectangleRedFirstAndOpaque) {
    // A frame in a wider buffer (stride 7), so rows are found by the stride.
    std::vector<uint32_t> words(7 * height, 0xFFFFFFFFu);
    // Columns 5 and 6 keep 0xFFFFFFFF, so rows stepped by the width instead of the stride give
    // wrong colours.
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) words[y * 7 + x] = pixel_at(x, y);
    const PixelView frame = { words.data(), width, height, 7 };
    const struct {
        Rect r;
        Rect expected;  // what is converted; empty when nothing
    } cases[] = {
        { { 1, 1, 3, 3 }, { 1, 1, 3, 3 } },
        { { 0, 0, 5, 4 }, { 0, 0, 5, 4 } },
        { { -3, -2, 2, 1 }, { 0, 0, 2, 1 } },
        { { 4, 3, 9, 9 }, { 4, 3, 5, 4 } },
        { { 2, 2, 2, 4 }, { 0, 0, 0, 0 } },
        { { 6, 0, 8, 4 }, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> rgba(width * height * 4, untouched);
        const bool any = convert_rect_to_rgba(frame, c.r, rgba.data());
        // An empty expected rectangle has left equal to right, so the call must return false.
        EXPECT_EQ(any, c.expected.left < c.expected.right);
        for (int32_t y = 0; y < height; y++) {
            for (int32_t x = 0; x < width; x++) {
                // The output is packed at the frame's width, without the source's stride.
                const uint8_t* p = &rgba[(y * width + x) * 4];
                const bool inside = x >= c.expected.left && x < c.expected.right && y >= c.expected.top &&
                                    y < c.expected.bottom;
                const uint32_t v = pixel_at(x, y);
                // Inside, (4, 3) must read 0x14, 0x23, 0x33, 0xFF.
                const uint8_t expected[4] = { inside ? uint8_t(v >> 16) : untouched, inside ? uint8_t(v >> 8) : untouched,
                                              inside ? uint8_t(v) : untouched, inside ? uint8_t(255) : untouched };
                for (int i = 0; i < 4; i++)
                    ASSERT_EQ(p[i], expected[i]) << "byte " << i << " at " << x << "," << y << " for rect " << c.r.left
                                                 << "," << c.r.top << "-" << c.r.right << "," << c.r.bottom;
            }
        }
    }
}

// The stb_image decoder (src/platform/stb/): its rows are exactly what stb's own
// whole-image load makes, its pictures within a measured tolerance of the Linux
// build's libjpeg decoder, and its memory what stb must hold and no more.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "jpeg/decode_peak.h"
#include "jpeg/jpeg_decoder_profile.h"
#include "platform/jpeg.h"
#include "platform/stb/stb_whole_image.h"
#include "support/jpeg_bombs.h"
#include "support/jpeg_fixtures.h"
#include "support/process.h"
#include "support/scratch_folder.h"

// stb holds every channel whole.
const JpegDecoderProfile jpeg_decoder_profile = { false, true };

namespace {

struct RowCase {
    const char* name;
    JpegKind kind;
    int luma_h, luma_v;  // sampling of a YCbCr picture's luma over chroma; 0: the encoder's own
    int width, height;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class StbRows : public testing::TestWithParam<RowCase> {};

// Decoded to its own size, the area average passes every pixel through, so
// the picture must equal stb's whole-image load byte for byte: every
// upsampling path, colour conversion and odd edge taken a row at a time.
TEST_P(StbRows, EqualStbsOwnWholeImage) {
    const RowCase& c = GetParam();
    const std::vector<uint32_t> pixels = test_pattern(c.width, c.height);
    const std::vector<uint8_t> jpeg = c.luma_h ? encode_jpeg_sampled(pixels, c.width, c.height, c.luma_h, c.luma_v, c.kind)
                                               : encode_jpeg(pixels, c.width, c.height, c.kind, 90);
    ASSERT_FALSE(jpeg.empty());
    int w = 0, h = 0;
    const std::vector<uint8_t> whole = stb_whole_image(jpeg, &w, &h);
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    JpegPicture picture;
    ASSERT_TRUE(open_jpeg_memory(&picture, jpeg.data(), jpeg.size()));
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    ASSERT_TRUE(decode_jpeg_scaled(&picture, w, h, out.data(), w));
    close_jpeg(&picture);
    for (size_t i = 0; i < out.size(); i++) {
        const uint32_t want = static_cast<uint32_t>(whole[3 * i]) << 16 | static_cast<uint32_t>(whole[3 * i + 1]) << 8 |
                              whole[3 * i + 2];
        ASSERT_EQ(out[i], want) << "pixel " << i % static_cast<size_t>(w) << "," << i / static_cast<size_t>(w);
    }
}

INSTANTIATE_TEST_SUITE_P(Stb, StbRows,
    testing::Values(RowCase{ "sampled_4_4_4", JpegKind::Baseline, 1, 1, 37, 21 },
                    RowCase{ "sampled_4_2_2", JpegKind::Baseline, 2, 1, 37, 21 },
                    RowCase{ "sampled_4_4_0", JpegKind::Baseline, 1, 2, 37, 21 },
                    RowCase{ "sampled_4_2_0", JpegKind::Baseline, 2, 2, 37, 21 },
                    RowCase{ "sampled_4_1_1", JpegKind::Baseline, 4, 1, 45, 19 },
                    RowCase{ "sampled_4_2_0_one_pixel", JpegKind::Baseline, 2, 2, 1, 1 },
                    RowCase{ "progressive", JpegKind::Progressive, 0, 0, 70, 45 },
                    RowCase{ "progressive_4_2_2", JpegKind::Progressive, 2, 1, 33, 17 },
                    RowCase{ "gray", JpegKind::Gray, 0, 0, 9, 130 },
                    RowCase{ "cmyk", JpegKind::Cmyk, 0, 0, 40, 24 },
                    RowCase{ "ycck", JpegKind::Ycck, 0, 0, 23, 31 }),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

// How far one decoder's picture is from another's, channel by channel.
struct Difference {
    int largest = 0;
    double mean = 0;
    double share_beyond_few = 0;
};

constexpr int few_levels = 4;

Difference difference(const std::vector<uint32_t>& got, const std::vector<uint8_t>& want_bytes) {
    Difference d;
    double total = 0;
    size_t beyond = 0;
    for (size_t i = 0; i < got.size(); i++)
        for (int k = 0; k < 3; k++) {
            const int level = abs(static_cast<int>(got[i] >> (8 * k) & 0xFF) - want_bytes[4 * i + static_cast<size_t>(k)]);
            d.largest = level > d.largest ? level : d.largest;
            total += level;
            beyond += level > few_levels ? 1 : 0;
        }
    const double channels = 3.0 * static_cast<double>(got.size());
    d.mean = total / channels;
    d.share_beyond_few = static_cast<double>(beyond) / channels;
    return d;
}

// The pictures the Windows decoder is checked against (wimbo-jpeg-reference),
// each with what the Linux decoder makes of it: stb decodes at full size where
// libjpeg reduces by DCT scaling first, and upsamples chroma its own way.
// Measured: means 0.12 to 0.39, largest 2 to 26 (at the checker and the
// square's edges), at most 0.94 % of the channels beyond 4 levels. The
// browser's pictures are held to the same figures.
constexpr int max_level_difference = 32;
constexpr double max_mean_difference = 1.0;
constexpr double max_share_beyond_few = 0.02;

TEST(StbAgainstLibjpeg, ThePicturesOfTheLinuxBuildWithinAFewLevels) {
    ScratchFolder scratch("wimbo-stb-reference");
    ASSERT_FALSE(scratch.path.empty());
    // A deadline only for a hung child: the reference encodes a 60-megapixel picture.
    const ProcessResult made = run_process(WIMBO_JPEG_REFERENCE_PATH, { scratch.path }, {}, 900.0);
    ASSERT_EQ(made.exit_code, 0) << made.err;
    FILE* list = fopen(scratch.file("cases.txt").c_str(), "r");
    ASSERT_NE(list, nullptr);
    char file[256], reference[256];
    unsigned width, height;
    int target_w, target_h, cases = 0;
    while (fscanf(list, "%255s %u %u %d %d %255s", file, &width, &height, &target_w, &target_h, reference) == 6) {
        cases++;
        SCOPED_TRACE(file);
        JpegPicture picture;
        const bool opened = open_jpeg_file(&picture, scratch.file(file).c_str());
        if (std::string(reference) == "-") {
            EXPECT_FALSE(opened) << "refused by its header, as on Linux";
            close_jpeg(&picture);
            continue;
        }
        ASSERT_TRUE(opened);
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        std::vector<uint32_t> out(static_cast<size_t>(target_w) * static_cast<size_t>(target_h));
        ASSERT_TRUE(decode_jpeg_scaled(&picture, target_w, target_h, out.data(), target_w));
        close_jpeg(&picture);
        const std::vector<uint8_t> want = read_file(scratch.file(reference));
        ASSERT_EQ(want.size(), 4 * out.size());
        const Difference d = difference(out, want);
        printf("%-22s %4dx%-4d largest difference %2d, mean %.3f, beyond %d levels %.2f %%\n", file, target_w, target_h,
               d.largest, d.mean, few_levels, 100.0 * d.share_beyond_few);
        EXPECT_LE(d.largest, max_level_difference);
        EXPECT_LE(d.mean, max_mean_difference);
        EXPECT_LE(d.share_beyond_few, max_share_beyond_few);
    }
    fclose(list);
    EXPECT_GT(cases, 0) << "no cases in cases.txt";
}

// stb holds every channel whole, but never its own whole RGB image on top: a
// 24-megapixel picture in full-resolution colour (72 MB of channels; the RGB
// image would add as much again) adds the channels and little more.
TEST(StbMemory, HoldsTheChannelsButNoWholeImage) {
    ScratchFolder scratch("wimbo-stb-memory");
    ASSERT_FALSE(scratch.path.empty());
    const std::string path = scratch.file("full-colour.jpg");
    ASSERT_TRUE(write_bytes(path, flat_bomb({ BombCoding::Huffman, 6000, 4000, 3, 0, false })));
    bool decoded = false;
    const long idle = decode_peak_kb("", 0, 0, &decoded);
    const long busy = decode_peak_kb(path, 600, 400, &decoded);
    ASSERT_GT(idle, 0);
    ASSERT_GT(busy, 0);
    ASSERT_TRUE(decoded) << "the picture did not decode";
    const long channels_kb = 3L * 6000 * 4000 / 1024;
    printf("a 6000 x 4000 full-colour decode added %ld KB (its channels: %ld KB)\n", busy - idle, channels_kb);
    EXPECT_LT(busy - idle, channels_kb + 24 * 1024) << "KB added by the decode";
}

// Beyond its budget stb's allocations fail, and the decode is refused: the
// channels of a 60-megapixel picture in full-resolution colour (180 MB).
TEST(StbMemory, ChannelsBeyondTheBudgetAreRefusedNotAborted) {
    const std::vector<uint8_t> bytes = flat_bomb({ BombCoding::Huffman, 9487, 6325, 3, 0, false });
    ASSERT_GT(3ull * 9487 * 6325, static_cast<unsigned long long>(jpeg_memory_budget));
    JpegPicture picture;
    ASSERT_TRUE(open_jpeg_memory(&picture, bytes.data(), bytes.size()));
    std::vector<uint32_t> out(64 * 48);
    EXPECT_FALSE(decode_jpeg_scaled(&picture, 64, 48, out.data(), 64));
    close_jpeg(&picture);
}

// stb reads the file again from its start to decode it: a file rewritten since
// it was opened (another picture under the same name) is refused, the same
// file decodes.
TEST(StbFiles, APictureRewrittenSinceItsOpeningIsRefused) {
    ScratchFolder scratch("wimbo-stb-files");
    ASSERT_FALSE(scratch.path.empty());
    const std::string path = scratch.file("changing.jpg");
    for (bool rewritten : { false, true }) {
        ASSERT_TRUE(write_bytes(path, solid_jpeg(0x00336699u, 40, 30)));
        JpegPicture picture;
        ASSERT_TRUE(open_jpeg_file(&picture, path.c_str()));
        if (rewritten) {
            ASSERT_TRUE(write_bytes(path, solid_jpeg(0x00336699u, 400, 300)));
        }
        std::vector<uint32_t> out(20 * 15);
        EXPECT_EQ(decode_jpeg_scaled(&picture, 20, 15, out.data(), 20), !rewritten);
        close_jpeg(&picture);
    }
}

}  // namespace

// The Windows decoder against the Linux one: the same pictures at the same sizes
// within a few levels, the same refusals. The pictures and the Linux results come
// from wimbo-jpeg-reference, in the folder named by WIMBO_JPEG_REFERENCE.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>
#include <psapi.h>
#include "platform/jpeg.h"
#include "support/jpeg_bombs.h"

namespace {

// Two decoders of one JPEG differ in their inverse DCT and chroma upsampling, and
// the Linux one decodes at 1/2 to 1/4 of the size when reducing, which blurs
// the 2-pixel checker of the test pattern a little differently. Measured under
// Wine 8: means 0.2 to 0.5, largest 2 to 26 (at the checker); WIC's own Fant
// scaler there is the nearest pixel (means 1.3 to 3.9, largest up to 209).
constexpr int max_level_difference = 32;
constexpr double max_mean_difference = 1.0;
// Few channels may differ by more than a few levels.
constexpr int few_levels = 4;
constexpr double max_share_beyond_few = 0.02;

struct ReferenceCase {
    std::string file;
    uint32_t width, height;
    int32_t target_w, target_h;
    std::string reference;  // "-": the decoder must refuse the picture
};

std::string reference_folder() {
    const char* folder = getenv("WIMBO_JPEG_REFERENCE");
    return folder ? std::string(folder) + "\\" : std::string();
}

std::vector<ReferenceCase> read_cases() {
    std::vector<ReferenceCase> cases;
    FILE* list = fopen((reference_folder() + "cases.txt").c_str(), "r");
    if (!list) return cases;
    char file[256], reference[256];
    ReferenceCase c;
    while (fscanf(list, "%255s %u %u %d %d %255s", file, &c.width, &c.height, &c.target_w, &c.target_h, reference) == 6) {
        c.file = file;
        c.reference = reference;
        cases.push_back(c);
    }
    fclose(list);
    return cases;
}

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

// Largest and mean difference of the channels of two images of the same size.
void compare(const std::vector<uint32_t>& got, const std::vector<uint8_t>& want_bytes, int* worst, double* mean,
             double* share_beyond_few) {
    *worst = 0;
    double total = 0;
    size_t beyond = 0;
    for (size_t i = 0; i < got.size(); i++) {
        const uint32_t want = static_cast<uint32_t>(want_bytes[4 * i]) | static_cast<uint32_t>(want_bytes[4 * i + 1]) << 8 |
                              static_cast<uint32_t>(want_bytes[4 * i + 2]) << 16;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = abs(static_cast<int>(got[i] >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF));
            *worst = d > *worst ? d : *worst;
            total += d;
            beyond += d > few_levels ? 1 : 0;
        }
        EXPECT_EQ(got[i] >> 24, 0u) << "the top byte is always clear";
    }
    const double channels = 3.0 * static_cast<double>(got.size());
    *mean = got.empty() ? 0 : total / channels;
    *share_beyond_few = got.empty() ? 0 : static_cast<double>(beyond) / channels;
}

TEST(Win32Jpeg, DecodesAsTheLinuxBuildWithinAFewLevels) {
    const std::vector<ReferenceCase> cases = read_cases();
    ASSERT_FALSE(cases.empty()) << "no cases.txt in WIMBO_JPEG_REFERENCE (" << reference_folder() << ")";
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.file);
        JpegPicture picture;
        const bool opened = open_jpeg_file(&picture, (reference_folder() + c.file).c_str());
        if (c.reference == "-" && !opened) {
            EXPECT_EQ(picture.decoder, nullptr);
            continue;  // refused by its header, as on Linux
        }
        ASSERT_TRUE(opened);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        // A margin column either side shows that nothing is written outside w x h.
        const int32_t stride = c.target_w + 2;
        std::vector<uint32_t> out(static_cast<size_t>(stride) * static_cast<size_t>(c.target_h), 0xDEADBEEFu);
        const bool decoded = decode_jpeg_scaled(&picture, c.target_w, c.target_h, out.data() + 1, stride);
        EXPECT_FALSE(decode_jpeg_scaled(&picture, c.target_w, c.target_h, out.data() + 1, stride))
            << "a picture is decoded once per open";
        close_jpeg(&picture);
        EXPECT_EQ(picture.decoder, nullptr);
        if (c.reference == "-") {
            EXPECT_FALSE(decoded) << "beyond the limits";
            continue;
        }
        ASSERT_TRUE(decoded);
        std::vector<uint32_t> got;
        for (int32_t y = 0; y < c.target_h; y++) {
            const uint32_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
            EXPECT_EQ(row[0], 0xDEADBEEFu);
            EXPECT_EQ(row[c.target_w + 1], 0xDEADBEEFu);
            got.insert(got.end(), row + 1, row + 1 + c.target_w);
        }
        const std::vector<uint8_t> want = read_file(reference_folder() + c.reference);
        ASSERT_EQ(want.size(), 4 * got.size());
        int worst;
        double mean, share;
        compare(got, want, &worst, &mean, &share);
        printf("%-20s %4dx%-4d largest difference %2d, mean %.3f, beyond %d levels %.2f %%\n", c.file.c_str(),
               c.target_w, c.target_h, worst, mean, few_levels, 100.0 * share);
        EXPECT_LE(worst, max_level_difference);
        EXPECT_LE(mean, max_mean_difference);
        EXPECT_LE(share, max_share_beyond_few);
    }
}

TEST(Win32Jpeg, PicturesInMemoryOpenAsFromFiles) {
    const std::vector<ReferenceCase> cases = read_cases();
    ASSERT_FALSE(cases.empty());
    const std::vector<uint8_t> bytes = read_file(reference_folder() + cases[0].file);
    ASSERT_FALSE(bytes.empty());
    JpegPicture picture;
    ASSERT_TRUE(open_jpeg_memory(&picture, bytes.data(), bytes.size()));
    EXPECT_EQ(picture.width, cases[0].width);
    std::vector<uint32_t> out(16 * 8);
    EXPECT_TRUE(decode_jpeg_scaled(&picture, 16, 8, out.data(), 16));
    close_jpeg(&picture);
    close_jpeg(&picture);  // twice is harmless
}

// What the Linux decoder refuses by its headers is refused before WIC sees it
// (Wine's WIC would decode a gigapixel claim in full when opening it); what it
// shows, WIC shows.
TEST(Win32Jpeg, HeaderLimitsAsOnLinux) {
    const struct {
        const char* name;
        bool opens;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "arithmetic_with_restarts", false, flat_bomb({ BombCoding::Arithmetic, 65500, 65500, 1, 8, true }) },
        { "arithmetic_small", false, flat_bomb({ BombCoding::Arithmetic, 64, 48, 3, 0, false }) },
        { "over_pixel_limit", false, flat_bomb({ BombCoding::Huffman, 16385, 16384, 1, 0, false }) },
        { "over_block_limit", false, flat_bomb({ BombCoding::Huffman, 16384, 8200, 3, 0, false }) },
        { "metadata_over_limit", false, padded_header_jpeg(jpeg_max_header_bytes) },
        { "metadata_at_limit", true, padded_header_jpeg(jpeg_max_header_bytes - 256) },
        { "flat_with_restarts", true, flat_bomb({ BombCoding::Huffman, 640, 480, 3, 4, false }) },
        // Pictures of several scans: Linux refuses these by their headers, or at
        // the scan that walks too far; here all scans are counted before WIC opens them.
        { "progressive_over_held_blocks", false, many_scans_bomb(8192, 8192, 15) },
        { "progressive_over_walks", false, many_scans_bomb(6144, 6144, 8) },
        { "progressive_over_walks_of_its_blocks", false,
          many_scans_bomb(512, 256, static_cast<int>(jpeg_max_block_walks)) },
        { "progressive_within", true, many_scans_bomb(512, 256, 3) },
        { "scan_per_channel_over_held_blocks", false,
          flat_bomb({ BombCoding::Huffman, 6144, 4096, 3, 0, false, true }) },
        { "scan_per_channel_within", true, flat_bomb({ BombCoding::Huffman, 640, 480, 3, 0, false, true }) },
    };
    for (const auto& c : cases) {
        JpegPicture picture;
        ASSERT_EQ(open_jpeg_memory(&picture, c.bytes.data(), c.bytes.size()), c.opens) << c.name;
        if (!c.opens) continue;
        std::vector<uint32_t> out(40 * 30, 0);
        EXPECT_TRUE(decode_jpeg_scaled(&picture, 40, 30, out.data(), 40)) << c.name;
        close_jpeg(&picture);
        for (uint32_t p : out) ASSERT_EQ(p, 0x00808080u) << c.name;
    }
}

// The process's peak working set, in bytes.
size_t peak_working_set() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

size_t working_set() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

// The 60-megapixel picture goes through the converter a band of rows at a time:
// the peak grows by what WIC's decoder holds (Wine's: the whole frame at 3
// bytes a pixel) and little more, never by a whole 32-bit image (240 MB) on top.
// Run in a process of its own (wine_tests.sh does), so that the peak before is
// this test's own.
TEST(Win32JpegMemory, SixtyMegapixelsDecodeInBands) {
    const size_t before = peak_working_set();
    ASSERT_GT(before, 0u) << "no working-set figures";
    if (before > working_set() + (64u << 20)) GTEST_SKIP() << "an earlier test raised the peak: run this one alone";
    JpegPicture picture;
    ASSERT_TRUE(open_jpeg_file(&picture, (reference_folder() + "sixty-megapixels.jpg").c_str()));
    const uint64_t pixels = static_cast<uint64_t>(picture.width) * picture.height;
    EXPECT_GE(pixels, 60000000u);
    std::vector<uint32_t> out(697 * 465);
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(decode_jpeg_scaled(&picture, 697, 465, out.data(), 697));
    const ULONGLONG took = GetTickCount64() - start;
    close_jpeg(&picture);
    const size_t grown = peak_working_set() - before;
    printf("sixty-megapixels: decode %llu ms, peak working set grew by %.1f MB\n", took,
           static_cast<double>(grown) / (1 << 20));
    EXPECT_LE(grown, 3 * pixels + (64u << 20));
}

// A BMP, which WIC would decode, two bytes of a JPEG, nothing, a folder and a
// missing file: none is a picture here.
TEST(Win32Jpeg, RefusesWhatIsNotAJpegFile) {
    const uint8_t bmp[] = { 'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                            1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0xFF, 0, 0, 0 };
    const uint8_t start_only[] = { 0xFF, 0xD8 };
    JpegPicture picture;
    EXPECT_FALSE(open_jpeg_memory(&picture, bmp, sizeof bmp));
    EXPECT_EQ(picture.decoder, nullptr);
    EXPECT_FALSE(open_jpeg_memory(&picture, start_only, sizeof start_only));
    EXPECT_FALSE(open_jpeg_memory(&picture, start_only, 0));
    EXPECT_FALSE(open_jpeg_file(&picture, reference_folder().c_str()));
    EXPECT_FALSE(open_jpeg_file(&picture, (reference_folder() + "absent.jpg").c_str()));
    EXPECT_EQ(picture.decoder, nullptr);
}

}  // namespace

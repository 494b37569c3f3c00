// What every decoder of platform/jpeg.h must do, run against each (libjpeg in
// wimbo-tests, stb_image in wimbo-stb-tests): colours of every supported kind,
// the area-average resampling against an independent reference, and clean
// failure on damaged and hostile files. Where decoders may differ, the program's
// JpegDecoderProfile says what its decoder does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "jpeg/jpeg_decoder_profile.h"
#include "platform/jpeg.h"
#include "support/jpeg_bombs.h"
#include "support/jpeg_fixtures.h"
#include "support/scratch_folder.h"

namespace {

int channel(uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); }

// Decodes bytes to w x h through the memory source; empty on failure.
std::vector<uint32_t> decode_bytes(const std::vector<uint8_t>& bytes, int w, int h) {
    JpegPicture picture;
    if (!open_jpeg_memory(&picture, bytes.data(), bytes.size())) return {};
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), 0xDEADBEEFu);
    const bool ok = decode_jpeg_scaled(&picture, w, h, out.data(), w);
    close_jpeg(&picture);
    if (!ok) out.clear();
    return out;
}

struct ColourCase {
    const char* name;
    JpegKind kind;
    uint32_t colour;  // what goes in
    uint32_t expect;  // what comes out
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class PicturesDecodeColour : public testing::TestWithParam<ColourCase> {};

// Every kind of file must come out as 0x00RRGGBB with the right channel order,
// and only the requested rectangle of the destination is written.
TEST_P(PicturesDecodeColour, SolidPictureKeepsItsColourAndStaysInItsRectangle) {
    const ColourCase& c = GetParam();
    const std::vector<uint8_t> jpeg = solid_jpeg(c.colour, 40, 30, c.kind);
    ASSERT_FALSE(jpeg.empty());
    JpegPicture picture;
    ASSERT_TRUE(open_jpeg_memory(&picture, jpeg.data(), jpeg.size()));
    EXPECT_EQ(picture.width, 40u);
    EXPECT_EQ(picture.height, 30u);
    const int w = 13, h = 7, stride = 16, rows = 9;
    const uint32_t canary = 0xA5A5A5A5u;
    std::vector<uint32_t> out(static_cast<size_t>(stride) * rows, canary);
    ASSERT_TRUE(decode_jpeg_scaled(&picture, w, h, out.data() + stride + 1, stride));
    close_jpeg(&picture);
    for (int y = 0; y < rows; y++) {
        for (int x = 0; x < stride; x++) {
            const uint32_t p = out[static_cast<size_t>(y) * stride + x];
            if (y >= 1 && y < 1 + h && x >= 1 && x < 1 + w) {
                EXPECT_EQ(p >> 24, 0u) << x << "," << y;
                for (int shift : { 16, 8, 0 })
                    EXPECT_NEAR(channel(p, shift), channel(c.expect, shift), 2) << x << "," << y << " shift " << shift;
            } else {
                EXPECT_EQ(p, canary) << "written outside at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturesDecodeColour,
    testing::Values(ColourCase{ "baseline", JpegKind::Baseline, 0x00C8641Eu, 0x00C8641Eu },
                    ColourCase{ "progressive", JpegKind::Progressive, 0x001E64C8u, 0x001E64C8u },
                    ColourCase{ "gray", JpegKind::Gray, 0x004D0000u, 0x004D4D4Du },
                    ColourCase{ "cmyk", JpegKind::Cmyk, 0x00C8641Eu, 0x00C8641Eu },
                    ColourCase{ "ycck", JpegKind::Ycck, 0x0032A0F0u, 0x0032A0F0u },
                    ColourCase{ "black", JpegKind::Baseline, 0x00000000u, 0x00000000u },
                    ColourCase{ "white", JpegKind::Baseline, 0x00FFFFFFu, 0x00FFFFFFu }),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

// A gray picture of 4 x 3 blocks of 8 x 8 pixels, each block its own level.
// Constant blocks survive JPEG at quality 100 and every DCT scaling exactly, so
// the decoded picture is a known step function that can be averaged by hand.
constexpr int block_levels[3][4] = { { 0, 255, 40, 200 }, { 90, 10, 250, 130 }, { 180, 60, 120, 5 } };

double block_level_at(double x, double y) { return block_levels[static_cast<int>(y) / 8][static_cast<int>(x) / 8]; }

// The mean of the step function over target pixel (tx, ty) of a w x h target,
// integrated piece by piece between the source pixel borders it crosses.
double reference_mean(int tx, int ty, int w, int h) {
    const double x0 = 32.0 * tx / w, x1 = 32.0 * (tx + 1) / w;
    const double y0 = 24.0 * ty / h, y1 = 24.0 * (ty + 1) / h;
    double total = 0;
    for (double y = y0; y < y1;) {
        const double ny = std::fmin(std::floor(y) + 1, y1);
        for (double x = x0; x < x1;) {
            const double nx = std::fmin(std::floor(x) + 1, x1);
            total += block_level_at(x, y) * (nx - x) * (ny - y);
            x = nx;
        }
        y = ny;
    }
    return total / ((x1 - x0) * (y1 - y0));
}

struct SizeCase {
    int w, h;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class PicturesDecodeAreaAverage : public testing::TestWithParam<SizeCase> {};

TEST_P(PicturesDecodeAreaAverage, EachTargetPixelIsTheAreaWeightedMeanOfWhatItCovers) {
    const SizeCase& c = GetParam();
    std::vector<uint32_t> pixels(32 * 24);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 32; x++) pixels[static_cast<size_t>(y) * 32 + x] = static_cast<uint32_t>(block_levels[y / 8][x / 8]) << 16;
    const std::vector<uint8_t> jpeg = encode_jpeg(pixels, 32, 24, JpegKind::Gray);
    const std::vector<uint32_t> out = decode_bytes(jpeg, c.w, c.h);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.w) * static_cast<size_t>(c.h));
    for (int ty = 0; ty < c.h; ty++) {
        for (int tx = 0; tx < c.w; tx++) {
            const uint32_t p = out[static_cast<size_t>(ty) * c.w + tx];
            const double expect = reference_mean(tx, ty, c.w, c.h);
            ASSERT_NEAR(channel(p, 16), expect, 0.5 + 1e-9) << "pixel " << tx << "," << ty << " of " << c.w << "x" << c.h;
            ASSERT_EQ(channel(p, 8), channel(p, 16));
            ASSERT_EQ(channel(p, 0), channel(p, 16));
        }
    }
}

// Reductions that use each DCT scaling, fractional reductions, identity,
// enlargements by whole and fractional factors, and mixed directions.
INSTANTIATE_TEST_SUITE_P(Pictures, PicturesDecodeAreaAverage,
    testing::Values(SizeCase{ 4, 3 }, SizeCase{ 8, 6 }, SizeCase{ 16, 12 }, SizeCase{ 5, 3 }, SizeCase{ 7, 5 },
                    SizeCase{ 1, 1 }, SizeCase{ 3, 2 }, SizeCase{ 32, 24 }, SizeCase{ 31, 23 }, SizeCase{ 48, 36 },
                    SizeCase{ 64, 48 }, SizeCase{ 100, 3 }, SizeCase{ 2, 70 }),
    [](const testing::TestParamInfo<SizeCase>& info) {
        return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
    });

// A temporary folder for files that must go through the file path.
class PicturesDecodeFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        folder = scratch.path;
    }
    ScratchFolder scratch{ "wimbo-pictures" };
    std::string folder;
};

std::vector<uint8_t> noisy_jpeg(int w, int h, JpegKind kind) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint32_t state = 12345;
    for (uint32_t& p : pixels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        p = state & 0x00FFFFFFu;
    }
    return encode_jpeg(pixels, w, h, kind, 90);
}

// Puts `count` APP1 segments of the largest size (as cameras do with Exif data
// and previews) right after the start-of-image marker.
std::vector<uint8_t> with_long_segments(std::vector<uint8_t> jpeg, int count) {
    std::vector<uint8_t> segments;
    for (int i = 0; i < count; i++) {
        segments.insert(segments.end(), { 0xFF, 0xE1, 0xFF, 0xFF });
        segments.insert(segments.end(), 65533, static_cast<uint8_t>(i));
    }
    jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
    return jpeg;
}

struct BadCase {
    const char* name;
    bool header_ok;  // whether the header alone still reads
    std::vector<uint8_t> (*make)();
};

std::vector<uint8_t> truncated_baseline() {
    std::vector<uint8_t> j = noisy_jpeg(64, 64, JpegKind::Baseline);
    j.resize(j.size() / 2);
    return j;
}
std::vector<uint8_t> truncated_progressive() {
    std::vector<uint8_t> j = noisy_jpeg(64, 64, JpegKind::Progressive);
    j.resize(j.size() / 2);
    return j;
}
std::vector<uint8_t> header_only() {
    std::vector<uint8_t> j = noisy_jpeg(64, 64, JpegKind::Baseline);
    j.resize(scan_data_offset(j));
    return j;
}
// A few bytes that claim a picture of 60000 x 60000 (3.6 gigapixels): refused
// by the header alone.
std::vector<uint8_t> huge_baseline() {
    std::vector<uint8_t> j = noisy_jpeg(16, 16, JpegKind::Baseline);
    set_declared_size(&j, 60000, 60000);
    return j;
}
// Progressive pictures keep all coefficients: 16000 x 16000 would want 1.5 GB.
std::vector<uint8_t> huge_progressive() {
    std::vector<uint8_t> j = noisy_jpeg(16, 16, JpegKind::Progressive);
    set_declared_size(&j, 16000, 16000);
    return j;
}
std::vector<uint8_t> zero_width() {
    std::vector<uint8_t> j = noisy_jpeg(16, 16, JpegKind::Baseline);
    set_declared_size(&j, 0, 16);
    return j;
}
std::vector<uint8_t> not_a_jpeg() {
    const char text[] = "GIF89a this is no JPEG at all";
    return std::vector<uint8_t>(text, text + sizeof text);
}
std::vector<uint8_t> empty() { return {}; }
// The file ends inside a long marker segment, before the frame header.
std::vector<uint8_t> truncated_in_segment() {
    std::vector<uint8_t> j = with_long_segments(noisy_jpeg(16, 16, JpegKind::Baseline), 3);
    j.resize(100000);
    return j;
}
// Scan data cut by an end-of-image marker in the middle of the picture.
std::vector<uint8_t> early_end_marker() {
    std::vector<uint8_t> j = noisy_jpeg(64, 64, JpegKind::Baseline);
    const size_t middle = scan_data_offset(j) + (j.size() - scan_data_offset(j)) / 3;
    j[middle] = 0xFF;
    j[middle + 1] = 0xD9;
    return j;
}

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class PicturesDecodeBad : public PicturesDecodeFiles, public testing::WithParamInterface<BadCase> {};

TEST_P(PicturesDecodeBad, FailsCleanlyThroughFileAndMemory) {
    const BadCase& c = GetParam();
    const std::vector<uint8_t> bytes = c.make();
    const std::string path = folder + "/bad.jpg";
    ASSERT_TRUE(write_bytes(path, bytes));
    std::vector<uint32_t> out(260 * 260);
    for (int from_file = 0; from_file < 2; from_file++) {
        JpegPicture picture;
        const bool opened = from_file ? open_jpeg_file(&picture, path.c_str())
                                      : open_jpeg_memory(&picture, bytes.data(), bytes.size());
        EXPECT_EQ(opened, c.header_ok) << (from_file ? "file" : "memory");
        EXPECT_EQ(picture.decoder != nullptr, opened);
        if (opened) {
            EXPECT_FALSE(decode_jpeg_scaled(&picture, 260, 260, out.data(), 260));
        }
        close_jpeg(&picture);
        EXPECT_EQ(picture.decoder, nullptr);
        EXPECT_EQ(picture.width, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturesDecodeBad,
    testing::Values(BadCase{ "truncated_baseline", true, truncated_baseline },
                    BadCase{ "truncated_progressive", true, truncated_progressive },
                    BadCase{ "header_only", true, header_only },
                    BadCase{ "huge_baseline", false, huge_baseline },
                    BadCase{ "huge_progressive", true, huge_progressive },
                    BadCase{ "early_end_marker", true, early_end_marker },
                    BadCase{ "zero_width", false, zero_width },
                    BadCase{ "truncated_in_segment", false, truncated_in_segment },
                    BadCase{ "not_a_jpeg", false, not_a_jpeg },
                    BadCase{ "empty", false, empty }),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Pictures that claim more than any photograph, or whose coding lets a few bytes
// stand for any amount of work, are refused by their header; the largest real
// ones still show where the decoder holds a band of rows at a time, and are
// refused when decoded where it must hold every channel whole (beyond its
// budget). The decoded ones are flat gray 128.
struct LimitCase {
    const char* name;
    bool opens;
    std::vector<uint8_t> (*make)();
    bool needs_bands = false;
};

std::vector<uint8_t> at_pixel_limit() { return flat_bomb({ BombCoding::Huffman, 16384, 16384, 1, 0, false }); }
std::vector<uint8_t> over_pixel_limit() { return flat_bomb({ BombCoding::Huffman, 16385, 16384, 1, 0, false }); }
// 12000 x 8400 with three full-resolution channels: 4.7 million blocks.
std::vector<uint8_t> photo_of_100_megapixels() { return flat_bomb({ BombCoding::Huffman, 12000, 8400, 3, 0, false }); }
// Under the pixel limit, over the block limit: three full channels of 16384 x 8200.
std::vector<uint8_t> over_block_limit() { return flat_bomb({ BombCoding::Huffman, 16384, 8200, 3, 0, false }); }
// The attacker's 5 KB file: 65500 x 65500 gray, restart markers, the last one
// misnumbered so that it fails only after the whole decode.
std::vector<uint8_t> arithmetic_with_restarts() {
    return flat_bomb({ BombCoding::Arithmetic, 65500, 65500, 1, 8, true });
}
std::vector<uint8_t> arithmetic_without_restarts() {
    return flat_bomb({ BombCoding::Arithmetic, 65500, 65500, 1, 0, false });
}
std::vector<uint8_t> arithmetic_small() { return flat_bomb({ BombCoding::Arithmetic, 64, 48, 3, 0, false }); }
// Restart markers every four block rows, which a decoder must read through.
std::vector<uint8_t> flat_with_restarts() { return flat_bomb({ BombCoding::Huffman, 640, 480, 3, 4, false }); }
std::vector<uint8_t> metadata_at_limit() { return padded_header_jpeg(jpeg_max_header_bytes - 256); }
std::vector<uint8_t> metadata_over_limit() { return padded_header_jpeg(jpeg_max_header_bytes); }

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class PicturesDecodeLimits : public PicturesDecodeFiles, public testing::WithParamInterface<LimitCase> {};

TEST_P(PicturesDecodeLimits, HeaderRefusesOrThePictureShows) {
    const LimitCase& c = GetParam();
    const std::vector<uint8_t> bytes = c.make();
    const std::string path = folder + "/limit.jpg";
    ASSERT_TRUE(write_bytes(path, bytes));
    for (int from_file = 0; from_file < 2; from_file++) {
        JpegPicture picture;
        const bool opened = from_file ? open_jpeg_file(&picture, path.c_str())
                                      : open_jpeg_memory(&picture, bytes.data(), bytes.size());
        ASSERT_EQ(opened, c.opens) << (from_file ? "file" : "memory");
        if (!opened) {
            EXPECT_EQ(picture.decoder, nullptr);
            continue;
        }
        std::vector<uint32_t> out(40 * 30, 0);
        const bool shows = !c.needs_bands || jpeg_decoder_profile.decodes_in_bands;
        EXPECT_EQ(decode_jpeg_scaled(&picture, 40, 30, out.data(), 40), shows) << (from_file ? "file" : "memory");
        close_jpeg(&picture);
        if (!shows) continue;
        for (uint32_t p : out) ASSERT_EQ(p, 0x00808080u);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturesDecodeLimits,
    testing::Values(LimitCase{ "at_pixel_limit", true, at_pixel_limit, true },
                    LimitCase{ "over_pixel_limit", false, over_pixel_limit },
                    LimitCase{ "photo_of_100_megapixels", true, photo_of_100_megapixels, true },
                    LimitCase{ "over_block_limit", false, over_block_limit },
                    LimitCase{ "arithmetic_with_restarts", false, arithmetic_with_restarts },
                    LimitCase{ "arithmetic_without_restarts", false, arithmetic_without_restarts },
                    LimitCase{ "arithmetic_small", false, arithmetic_small },
                    LimitCase{ "flat_with_restarts", true, flat_with_restarts },
                    LimitCase{ "metadata_at_limit", true, metadata_at_limit },
                    LimitCase{ "metadata_over_limit", false, metadata_over_limit }),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A progressive picture whose scans walk its blocks again and again: as many
// walks as real pictures take decode, beyond the limit the decode gives up.
TEST(PicturesDecodeWork, ScansMayWalkThePictureOnlySoOften) {
    const struct {
        int ac_scans;  // on top of the one DC scan
        bool decodes;
    } cases[] = { { 1, true }, { static_cast<int>(jpeg_max_block_walks) - 1, true },
                  { static_cast<int>(jpeg_max_block_walks), false }, { 400, false } };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = many_scans_bomb(512, 256, c.ac_scans);
        JpegPicture picture;
        ASSERT_TRUE(open_jpeg_memory(&picture, bytes.data(), bytes.size())) << c.ac_scans;
        std::vector<uint32_t> out(32 * 16);
        EXPECT_EQ(decode_jpeg_scaled(&picture, 32, 16, out.data(), 32), c.decodes) << c.ac_scans << " scans";
        close_jpeg(&picture);
    }
}

// The stop flag abandons a decode; without it (or while false) the same decode succeeds.
TEST(PicturesDecodeWork, AStoppedDecodeGivesUp) {
    const std::vector<uint8_t> bytes = flat_bomb({ BombCoding::Huffman, 2048, 2048, 1, 0, false });
    for (bool stop : { false, true }) {
        const std::atomic<bool> flag(stop);
        JpegPicture picture;
        ASSERT_TRUE(open_jpeg_memory(&picture, bytes.data(), bytes.size()));
        std::vector<uint32_t> out(64 * 64);
        EXPECT_EQ(decode_jpeg_scaled(&picture, 64, 64, out.data(), 64, &flag), !stop);
        close_jpeg(&picture);
    }
}

// A file of 20 GB that begins like a JPEG and holds nothing but a hole before a
// frame header at its very end: refused after the header limit, not read through.
TEST_F(PicturesDecodeFiles, ASparseGiantIsNotReadThrough) {
    const std::string path = folder + "/x.jpg";
    const std::vector<uint8_t> tail = padded_header_jpeg(0);
    ASSERT_TRUE(write_bytes(path, { 0xFF, 0xD8 }));
    const off_t hole = off_t(20) << 30;
    ASSERT_EQ(truncate(path.c_str(), hole), 0);
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, hole, SEEK_SET), 0);
    ASSERT_EQ(fwrite(tail.data() + 2, 1, tail.size() - 2, f), tail.size() - 2);
    ASSERT_EQ(fclose(f), 0);
    JpegPicture picture;
    EXPECT_FALSE(open_jpeg_file(&picture, path.c_str()));
    EXPECT_EQ(picture.decoder, nullptr);
}

// Segments longer than the file source's buffer are skipped across several reads.
TEST_F(PicturesDecodeFiles, LongMarkerSegmentsAreSkipped) {
    const std::string path = folder + "/exif.jpg";
    ASSERT_TRUE(write_bytes(path, with_long_segments(solid_jpeg(0x00336699u, 24, 16), 3)));
    JpegPicture picture;
    ASSERT_TRUE(open_jpeg_file(&picture, path.c_str()));
    EXPECT_EQ(picture.width, 24u);
    std::vector<uint32_t> out(5 * 4);
    ASSERT_TRUE(decode_jpeg_scaled(&picture, 5, 4, out.data(), 5));
    close_jpeg(&picture);
    for (uint32_t p : out)
        for (int shift : { 16, 8, 0 }) EXPECT_NEAR(channel(p, shift), channel(0x00336699u, shift), 2);
}

TEST_F(PicturesDecodeFiles, OnlyRegularFilesOpen) {
    const std::string fifo = folder + "/pipe.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sub = folder + "/sub.jpg";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    for (const std::string& path : { fifo, sub, folder + "/missing.jpg" }) {
        JpegPicture picture;
        EXPECT_FALSE(open_jpeg_file(&picture, path.c_str())) << path;
        EXPECT_EQ(picture.decoder, nullptr);
    }
}

TEST_F(PicturesDecodeFiles, DecodesOncePerOpenAndRejectsBadTargets) {
    const std::string path = folder + "/a.jpg";
    ASSERT_TRUE(write_bytes(path, solid_jpeg(0x00336699u, 24, 16)));
    std::vector<uint32_t> out(48 * 32);
    JpegPicture picture;
    ASSERT_TRUE(open_jpeg_file(&picture, path.c_str()));
    EXPECT_FALSE(decode_jpeg_scaled(&picture, 0, 5, out.data(), 48));
    EXPECT_FALSE(decode_jpeg_scaled(&picture, 5, 5, out.data(), 4));  // stride narrower than a row
    EXPECT_TRUE(decode_jpeg_scaled(&picture, 48, 32, out.data(), 48));
    EXPECT_FALSE(decode_jpeg_scaled(&picture, 48, 32, out.data(), 48));
    close_jpeg(&picture);
    EXPECT_FALSE(decode_jpeg_scaled(&picture, 48, 32, out.data(), 48));
}

}  // namespace

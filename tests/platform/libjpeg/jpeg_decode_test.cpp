// The libjpeg decoder: the shared decode tests (tests/jpeg/) with its profile,
// and the band of rows it holds in place of a whole picture.
#include <gtest/gtest.h>
#include <string>
#include "jpeg/decode_peak.h"
#include "jpeg/jpeg_decoder_profile.h"
#include "support/jpeg_bombs.h"
#include "support/jpeg_fixtures.h"
#include "support/scratch_folder.h"

const JpegDecoderProfile jpeg_decoder_profile = { true, false };

namespace {

// A 60-megapixel picture (a whole 32-bit image of it would take 240 MB) shows,
// and its decode holds a band of rows, not the picture: a few megabytes.
TEST(LibjpegDecodeMemory, SixtyMegapixelsDecodeInBoundedMemory) {
    ScratchFolder scratch("wimbo-pictures");
    ASSERT_FALSE(scratch.path.empty());
    const std::string path = scratch.path + "/sixty.jpg";
    ASSERT_TRUE(write_bytes(path, flat_bomb({ BombCoding::Huffman, 9487, 6325, 3, 0, false })));
    bool decoded = false;
    const long idle = decode_peak_kb("", 0, 0, &decoded);
    const long busy = decode_peak_kb(path, 697, 465, &decoded);
    ASSERT_GT(idle, 0);
    ASSERT_GT(busy, 0);
    ASSERT_TRUE(decoded) << "the picture did not decode";
    EXPECT_LT(busy - idle, 32 * 1024) << "KB added by the decode";
}

}  // namespace

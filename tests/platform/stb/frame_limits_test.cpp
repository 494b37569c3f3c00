// The marker walk that the WIC and stb decoders share: its verdict on real and
// hostile headers, and the same verdict however the bytes arrive in pieces.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/jpeg.h"
#include "platform/markers/frame_limits.h"
#include "support/jpeg_bombs.h"
#include "support/jpeg_fixtures.h"

namespace {

// A 24 x 16 picture built anew on each call, so the helpers below can edit their copy without
// touching another case.
std::vector<uint8_t> small_baseline() { return solid_jpeg(0x00336699u, 24, 16); }

// A frame header marker (SOF0 at its first byte) rewritten to another coding.
std::vector<uint8_t> with_frame_marker(uint8_t marker) {
    std::vector<uint8_t> j = small_baseline();
    // The search starts past the two start-of-image bytes, and `i + 1` in the bound keeps the
    // second read inside the buffer. It matches bytes, not segments, and stops at the first hit.
    for (size_t i = 2; i + 1 < j.size(); i++)
        if (j[i] == 0xFF && j[i + 1] == 0xC0) {
            // Only the code byte changes. Length, size and channels stay valid, so the verdict
            // turns on the coding alone: 0xC1 is extended sequential Huffman, 0xCA progressive
            // arithmetic.
            j[i + 1] = marker;
            break;
        }
    return j;
}

// Bytes inserted right after the start-of-image marker.
std::vector<uint8_t> with_after_start(std::vector<uint8_t> inserted) {
    std::vector<uint8_t> j = small_baseline();
    // Offset 2 is just past FF D8, where the next marker is due. An empty list leaves the picture
    // as it was.
    j.insert(j.begin() + 2, inserted.begin(), inserted.end());
    return j;
}

// Puts a complete one-channel frame header ahead of the picture's own. Its length of 11 is 2 for
// itself, 1 for precision, 4 for the size (16 high, 24 wide), 1 for the channel count and 3 for
// the channel. Being well formed, it leaves the repetition as the reason to refuse.
std::vector<uint8_t> second_frame_header() {
    std::vector<uint8_t> j = small_baseline();
    const std::vector<uint8_t> frame = { 0xFF, 0xC0, 0, 11, 8, 0, 16, 0, 24, 1, 1, 0x11, 0 };
    j.insert(j.begin() + 2, frame.begin(), frame.end());
    return j;
}

std::vector<uint8_t> sampling_of_five() {
    std::vector<uint8_t> j = with_after_start({});
    const size_t scan = scan_data_offset(j);
    // The bound keeps the whole first channel entry, up to offset 12 from the marker, ahead of the
    // scan data.
    for (size_t i = 2; i + 12 < scan; i++)
        if (j[i] == 0xFF && j[i + 1] == 0xC0) {
            // Offset 11 follows marker (2), length (2), precision (1), size (4), count (1) and
            // channel id (1). The high four bits are the horizontal factor; JPEG allows 1 to 4.
            j[i + 11] = 0x51;  // the first channel's sampling: 5 x 1
            break;
        }
    return j;
}

// `make` is a plain function pointer, so the lambdas in the table must capture nothing, and a
// case's bytes are built only when its test runs. `within` false covers both a refusal and a walk
// still asking for more.
struct WalkCase {
    const char* name;
    std::vector<uint8_t> (*make)();
    bool within;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class FrameLimits : public testing::TestWithParam<WalkCase> {};

TEST_P(FrameLimits, VerdictIsTheSameInEveryPieceSize) {
    const WalkCase& c = GetParam();
    const std::vector<uint8_t> bytes = c.make();
    EXPECT_EQ(jpeg_memory_within_limits(bytes.data(), bytes.size()), c.within) << "whole";
    // Pieces of 1 split every marker and length field, while 65536 takes a small picture in one
    // call yet still ends inside the long comment's segment.
    for (size_t piece : { size_t(1), size_t(2), size_t(3), size_t(7), size_t(128), size_t(65536) }) {
        // The walk carries its position from piece to piece, so each piece size needs a fresh one.
        MarkerWalk walk;
        start_marker_walk(&walk);
        MarkerVerdict verdict = MarkerVerdict::NeedMore;
        // Feeding stops at the first final verdict. The last piece is cut to what remains: 10
        // bytes in pieces of 7 go in as 7 and 3. Empty input never enters the loop and stays at
        // NeedMore.
        for (size_t at = 0; at < bytes.size() && verdict == MarkerVerdict::NeedMore; at += piece)
            verdict = walk_markers(&walk, bytes.data() + at, bytes.size() - at < piece ? bytes.size() - at : piece);
        EXPECT_EQ(verdict == MarkerVerdict::Within, c.within) << "in pieces of " << piece;
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Markers, FrameLimits,
    testing::Values(
        WalkCase{ "baseline", small_baseline, true },
        WalkCase{ "progressive", [] { return solid_jpeg(0x00336699u, 40, 30, JpegKind::Progressive); }, true },
        WalkCase{ "cmyk", [] { return solid_jpeg(0x00336699u, 40, 30, JpegKind::Cmyk); }, true },
        WalkCase{ "fill_bytes", [] { return with_after_start({ 0xFF, 0xFF, 0xFF }); }, true },
        WalkCase{ "stray_bytes_where_a_marker_must_stand", [] { return with_after_start({ 0x12, 0x34, 0xFF, 0xFF }); },
                  false },
        WalkCase{ "restart_marker_between", [] { return with_after_start({ 0xFF, 0xD3 }); }, true },
        WalkCase{ "long_comment", [] {
                      // The length FF FF is 65535 and counts its own two bytes, leaving 65533 of
                      // data, the longest a segment can carry.
                      std::vector<uint8_t> comment = { 0xFF, 0xFE, 0xFF, 0xFF };
                      comment.resize(4 + 65533, 0xFF);  // fill bytes inside a segment are its data
                      return with_after_start(comment);
                  }, true },
        WalkCase{ "metadata_at_the_header_limit", [] { return padded_header_jpeg(jpeg_max_header_bytes - 256); }, true },
        WalkCase{ "metadata_beyond_the_header_limit", [] { return padded_header_jpeg(jpeg_max_header_bytes); }, false },
        WalkCase{ "at_pixel_limit", [] { return flat_bomb({ BombCoding::Huffman, 16384, 16384, 1, 0, false }); }, true },
        WalkCase{ "over_pixel_limit", [] { return flat_bomb({ BombCoding::Huffman, 16385, 16384, 1, 0, false }); }, false },
        WalkCase{ "over_block_limit", [] { return flat_bomb({ BombCoding::Huffman, 16384, 8200, 3, 0, false }); }, false },
        WalkCase{ "arithmetic", [] { return flat_bomb({ BombCoding::Arithmetic, 64, 48, 3, 0, false }); }, false },
        WalkCase{ "arithmetic_progressive", [] { return with_frame_marker(0xCA); }, false },
        WalkCase{ "extended_huffman", [] { return with_frame_marker(0xC1); }, true },
        WalkCase{ "second_frame_header", second_frame_header, false },
        WalkCase{ "sampling_over_four", sampling_of_five, false },
        WalkCase{ "zero_width", [] {
                      std::vector<uint8_t> j = small_baseline();
                      set_declared_size(&j, 0, 16);
                      return j;
                  }, false },
        WalkCase{ "end_before_any_scan", [] { return with_after_start({ 0xFF, 0xD9 }); }, false },
        WalkCase{ "segment_length_below_two", [] { return with_after_start({ 0xFF, 0xE1, 0x00, 0x01 }); }, false },
        WalkCase{ "cut_in_the_header", [] {
                      std::vector<uint8_t> j = small_baseline();
                      // A scan header with its marker takes at most 16 bytes, so cutting 20 before
                      // the scan data removes it whole and the walk runs out of bytes.
                      j.resize(scan_data_offset(j) - 20);
                      return j;
                  }, false },
        WalkCase{ "no_start_marker", [] {
                      std::vector<uint8_t> j = small_baseline();
                      j[1] = 0xD9;
                      return j;
                  }, false },
        WalkCase{ "empty", [] { return std::vector<uint8_t>(); }, false },
        // Pictures of several scans are walked to their end, every scan counted:
        // the blocks they hold and how often their scans walk them.
        WalkCase{ "progressive_over_held_blocks", [] { return many_scans_bomb(8192, 8192, 15); }, false },
        WalkCase{ "progressive_at_walks", [] { return many_scans_bomb(6144, 6144, 7); }, true },
        WalkCase{ "progressive_over_walks", [] { return many_scans_bomb(6144, 6144, 8); }, false },
        WalkCase{ "progressive_at_walks_of_its_blocks", [] {
                      // One below the constant passes and the constant itself, in the next case,
                      // is refused, which pins the edge from both sides.
                      return many_scans_bomb(512, 256, static_cast<int>(jpeg_max_block_walks) - 1);
                  }, true },
        WalkCase{ "progressive_over_walks_of_its_blocks", [] {
                      return many_scans_bomb(512, 256, static_cast<int>(jpeg_max_block_walks));
                  }, false },
        WalkCase{ "scan_per_channel_within", [] {
                      return flat_bomb({ BombCoding::Huffman, 640, 480, 3, 0, false, true });
                  }, true },
        WalkCase{ "scan_per_channel_over_held_blocks", [] {
                      // Three channels of 768 x 512 blocks make 1,179,648. The single-scan picture
                      // at the pixel limit passes with 4,194,304, so the limit met here is the one
                      // on blocks held across scans.
                      return flat_bomb({ BombCoding::Huffman, 6144, 4096, 3, 0, false, true });
                  }, false },
        WalkCase{ "progressive_cut_before_its_end", [] {
                      std::vector<uint8_t> j = solid_jpeg(0x00336699u, 40, 30, JpegKind::Progressive);
                      // Drops only the end marker. The scans are complete, but a picture of
                      // several scans is within limits only once its end is seen.
                      j.resize(j.size() - 2);
                      return j;
                  }, false },
        WalkCase{ "progressive_scan_naming_no_channel", [] {
                      std::vector<uint8_t> j = many_scans_bomb(64, 64, 2);
                      // Searches backwards from the end marker. Coded data cannot match by chance,
                      // since an FF in it is followed by a stuffed zero; the loop relies on the
                      // picture having a scan.
                      size_t last_scan = j.size() - 2;
                      while (!(j[last_scan] == 0xFF && j[last_scan + 1] == 0xDA)) last_scan--;
                      // Offset 5 follows marker (2), length (2) and channel count (1). The earlier
                      // scans stay valid, so the refusal has to come from a later scan's header.
                      j[last_scan + 5] = 9;  // its component id: no channel has it
                      return j;
                  }, false }),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// A file of the start marker and then a hole (or any filler) is refused where
// the first marker must stand, not read through to the header's limit; a
// segment's length is skipped whole however long, and the first scan's header
// ends a probe's walk for any picture.
TEST(MarkerWalk, RefusesWhereAMarkerMustStandAndStopsAtTheFirstScanForAProbe) {
    std::vector<uint8_t> hole(1u << 20, 0);
    hole[0] = 0xFF;
    hole[1] = 0xD8;
    MarkerWalk walk;
    start_marker_walk(&walk);
    EXPECT_EQ(walk_markers(&walk, hole.data(), hole.size()), MarkerVerdict::Refused);
    // The two start bytes and the first zero: the walk stops on the byte that should have been FF,
    // leaving the rest of the megabyte unread.
    EXPECT_EQ(walk.taken, 3u);

    const std::vector<uint8_t> progressive = solid_jpeg(0x00336699u, 40, 30, JpegKind::Progressive);
    const size_t first_scan = scan_data_offset(progressive);
    for (MarkerReach reach : { MarkerReach::FirstScan, MarkerReach::WholePicture }) {
        // Starting again resets the same walk, so neither the refusal above nor the previous reach
        // carries over.
        start_marker_walk(&walk, reach);
        // The bytes end where the first scan's data begins. That settles a probe, while a
        // whole-picture walk still has the scans to count.
        EXPECT_EQ(walk_markers(&walk, progressive.data(), first_scan), reach == MarkerReach::FirstScan
                                                                               ? MarkerVerdict::Within
                                                                               : MarkerVerdict::NeedMore);
    }
}

}  // namespace

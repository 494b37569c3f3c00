// The frame and scan headers' claims against the limits of platform/jpeg.h, read
// from the markers, for decoders that cannot be asked to refuse a picture by its
// headers themselves (WIC, stb_image): gigapixel claims, too many blocks,
// arithmetic coding, endless metadata, scans that hold or walk too many blocks.
// A picture coded in one scan is judged at that scan; one of several scans is
// walked to its end, every scan counted. The bytes are pushed in pieces as they
// are read, so a file is never read further than the verdict needs.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/jpeg.h"

enum class MarkerVerdict { NeedMore, Within, Refused };
// How far a walk goes before its verdict: to the first scan's header (what a
// decoder reads before its first pixel: the catalogue's probe), or for a
// picture of several scans to its end, every scan counted (before a decoder
// that cannot count them itself is handed the file).
enum class MarkerReach { WholePicture, FirstScan };

struct MarkerWalk {
    int state;           // where in the marker structure the next byte falls
    int marker;          // the segment being read
    uint32_t left;       // bytes of the segment still to read
    uint64_t taken;      // bytes walked so far
    uint64_t limit;      // bytes that may be walked: the header's, then (several scans) the whole file's
    bool frame;          // a frame header was seen
    int fields_wanted;   // frame header bytes to gather: 6, then 6 + 3 per channel
    int fields_had;
    uint8_t fields[18];  // precision, height, width, channel count, 3 bytes per channel
    JpegFrameClaims claims;
    JpegWork work;
    JpegScanClaims scan;  // the scan header being read
    int scan_had;         // its component bytes gathered (2 per component)
    MarkerReach reach;
};

void start_marker_walk(MarkerWalk* walk, MarkerReach reach = MarkerReach::WholePicture);
// Walks the next count bytes of the file: Within at the first scan (any
// picture, reaching FirstScan; one coded in one scan otherwise), or at the end
// of a picture of several, when its frame
// header and every scan header kept every limit; Refused as soon as anything is
// over a limit or malformed; NeedMore when all were taken and nothing decided
// (at the end of the file that is a refusal too).
MarkerVerdict walk_markers(MarkerWalk* walk, const uint8_t* bytes, size_t count);
// The whole of a file held in memory: true only when it is Within.
bool jpeg_memory_within_limits(const uint8_t* data, size_t size);

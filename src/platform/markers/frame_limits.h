// The frame header's claims against the limits of platform/jpeg.h, read from the
// markers before the first scan, for decoders that cannot be asked to refuse a
// picture by its header themselves (WIC, stb_image): gigapixel claims, too many
// blocks, arithmetic coding, endless metadata. The bytes are pushed in pieces as
// they are read, so a file is never read further than the verdict needs.
#pragma once
#include <cstddef>
#include <cstdint>

enum class MarkerVerdict { NeedMore, Within, Refused };

struct MarkerWalk {
    int state;          // where in the marker structure the next byte falls
    int marker;         // the segment being read
    uint32_t left;      // bytes of the segment still to read
    uint64_t taken;     // bytes walked so far
    bool frame;         // a frame header was seen
    int fields_wanted;  // frame header bytes to gather: 6, then 6 + 3 per channel
    int fields_had;
    uint8_t fields[18];  // precision, height, width, channel count, 3 bytes per channel
};

void start_marker_walk(MarkerWalk* walk);
// Walks the next count bytes of the file: Within at the first scan when a single
// frame header within every limit came before it, Refused as soon as anything is
// over a limit or malformed, NeedMore when all were taken and nothing decided
// (at the end of the file that is a refusal too).
MarkerVerdict walk_markers(MarkerWalk* walk, const uint8_t* bytes, size_t count);
// The whole of a file held in memory: true only when it is Within.
bool jpeg_memory_within_limits(const uint8_t* data, size_t size);

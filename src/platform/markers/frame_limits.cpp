// The markers before the first scan, walked a byte at a time as a decoder that
// reads them (libjpeg) would: stray bytes between markers and fill bytes are
// skipped, segments are skipped by their length, the frame header is read whole.
#include "platform/markers/frame_limits.h"
#include "platform/jpeg.h"

namespace {

enum WalkState { StartFF, StartD8, Seek, Fill, LengthHigh, LengthLow, Skip, Fields };

constexpr int frame_fields = 6;  // precision, height, width, channel count

bool is_frame_header(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

int field_word(const MarkerWalk* w, int at) { return w->fields[at] << 8 | w->fields[at + 1]; }

// Size and channel count, once the first six bytes of the frame header are in.
bool frame_size_within_limits(const MarkerWalk* w, uint32_t length) {
    const int height = field_word(w, 1), width = field_word(w, 3), count = w->fields[5];
    return height > 0 && width > 0 && count > 0 && count <= 4 && length == 8u + 3u * static_cast<uint32_t>(count) &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= jpeg_max_pixels;
}

// The channels' sampling factors, and the blocks they make, once the whole frame header is in.
bool frame_blocks_within_limits(const MarkerWalk* w) {
    const int height = field_word(w, 1), width = field_word(w, 3), count = w->fields[5];
    int h[4], v[4], h_max = 1, v_max = 1;
    for (int i = 0; i < count; i++) {
        const int sampling = w->fields[frame_fields + 3 * i + 1];
        h[i] = sampling >> 4;
        v[i] = sampling & 15;
        if (h[i] < 1 || h[i] > 4 || v[i] < 1 || v[i] > 4) return false;
        h_max = h[i] > h_max ? h[i] : h_max;
        v_max = v[i] > v_max ? v[i] : v_max;
    }
    uint64_t blocks = 0;
    for (int i = 0; i < count; i++) {
        const uint64_t across = (static_cast<uint64_t>(width) * h[i] + 8 * h_max - 1) / (8 * h_max);
        const uint64_t down = (static_cast<uint64_t>(height) * v[i] + 8 * v_max - 1) / (8 * v_max);
        blocks += across * down;
    }
    return blocks <= jpeg_max_blocks;
}

// A marker byte after 0xFF (and any fill bytes).
MarkerVerdict take_marker(MarkerWalk* w, int marker) {
    if (marker == 0xD9) return MarkerVerdict::Refused;  // the end before any scan
    if (marker == 0xDA) return w->frame ? MarkerVerdict::Within : MarkerVerdict::Refused;
    w->marker = marker;
    // Markers without a length: TEM and the restarts.
    w->state = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) ? Seek : LengthHigh;
    return MarkerVerdict::NeedMore;
}

// The segment's length is in: skip it, or gather the frame header. A second frame
// header and arithmetic coding (SOF9 and above) are refused.
MarkerVerdict take_length(MarkerWalk* w) {
    if (w->left < 2) return MarkerVerdict::Refused;
    w->left -= 2;
    if (!is_frame_header(w->marker)) {
        w->state = w->left == 0 ? Seek : Skip;
        return MarkerVerdict::NeedMore;
    }
    if (w->frame || w->marker >= 0xC9) return MarkerVerdict::Refused;
    w->frame = true;
    w->fields_had = 0;
    w->fields_wanted = frame_fields;
    w->state = Fields;
    return MarkerVerdict::NeedMore;
}

MarkerVerdict take_field(MarkerWalk* w, uint8_t byte) {
    w->fields[w->fields_had++] = byte;
    if (w->fields_had < w->fields_wanted) return MarkerVerdict::NeedMore;
    if (w->fields_had == frame_fields) {
        if (!frame_size_within_limits(w, w->left + 2)) return MarkerVerdict::Refused;
        w->fields_wanted = frame_fields + 3 * w->fields[5];
        return MarkerVerdict::NeedMore;
    }
    if (!frame_blocks_within_limits(w)) return MarkerVerdict::Refused;
    w->state = Seek;
    return MarkerVerdict::NeedMore;
}

MarkerVerdict take_byte(MarkerWalk* w, uint8_t byte) {
    switch (w->state) {
    case StartFF:
        w->state = StartD8;
        return byte == 0xFF ? MarkerVerdict::NeedMore : MarkerVerdict::Refused;
    case StartD8:
        w->state = Seek;
        return byte == 0xD8 ? MarkerVerdict::NeedMore : MarkerVerdict::Refused;
    case Seek:  // stray bytes up to the next 0xFF, skipped as libjpeg skips them
        if (byte == 0xFF) w->state = Fill;
        return MarkerVerdict::NeedMore;
    case Fill:
        return byte == 0xFF ? MarkerVerdict::NeedMore : take_marker(w, byte);
    case LengthHigh:
        w->left = static_cast<uint32_t>(byte) << 8;
        w->state = LengthLow;
        return MarkerVerdict::NeedMore;
    case LengthLow:
        w->left |= byte;
        return take_length(w);
    case Skip:
        if (--w->left == 0) w->state = Seek;
        return MarkerVerdict::NeedMore;
    default:
        return take_field(w, byte);
    }
}

}  // namespace

void start_marker_walk(MarkerWalk* walk) { *walk = MarkerWalk{}; }

MarkerVerdict walk_markers(MarkerWalk* walk, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) {
        if (walk->taken >= jpeg_max_header_bytes) return MarkerVerdict::Refused;
        walk->taken++;
        const MarkerVerdict verdict = take_byte(walk, bytes[i]);
        if (verdict != MarkerVerdict::NeedMore) return verdict;
    }
    return MarkerVerdict::NeedMore;
}

bool jpeg_memory_within_limits(const uint8_t* data, size_t size) {
    MarkerWalk walk;
    start_marker_walk(&walk);
    return walk_markers(&walk, data, size) == MarkerVerdict::Within;
}

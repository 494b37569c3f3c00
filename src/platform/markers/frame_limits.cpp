// The markers walked a byte at a time as a decoder that reads them would: fill
// bytes are skipped, segments are skipped by their length, the frame and scan
// headers are read whole and judged by jpeg.h's shared checks, and a scan's data
// is passed over to the marker that ends it. Where a marker must stand (after the
// start marker and after each segment) anything but one refuses the file: a
// header padded with megabytes of stray bytes (or a hole) is refused at once.
#include "platform/markers/frame_limits.h"

namespace {

enum WalkState { StartFF, StartD8, Marker, Fill, LengthHigh, LengthLow, Skip, Fields, ScanCount, ScanIds, ScanTail, Data,
                 DataFF };

constexpr int frame_fields = 6;  // precision, height, width, channel count

bool is_frame_header(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool is_restart(int marker) { return marker >= 0xD0 && marker <= 0xD7; }

int field_word(const MarkerWalk* w, int at) { return w->fields[at] << 8 | w->fields[at + 1]; }

// A marker byte after 0xFF (and any fill bytes): the end of the picture decides
// it, markers without a length (TEM and the restarts) are passed over, any
// other has its length read next.
MarkerVerdict take_marker(MarkerWalk* w, int marker) {
    if (marker == 0xD9) return w->frame && w->work.scans > 0 ? MarkerVerdict::Within : MarkerVerdict::Refused;
    if (marker == 0xDA && !w->frame) return MarkerVerdict::Refused;
    w->marker = marker;
    w->state = marker == 0x01 || is_restart(marker) ? Marker : LengthHigh;
    return MarkerVerdict::NeedMore;
}

// The segment's length is in: skip it, or gather the frame or scan header. A
// second frame header is refused.
MarkerVerdict take_length(MarkerWalk* w) {
    if (w->left < 2) return MarkerVerdict::Refused;
    w->left -= 2;
    if (w->marker == 0xDA) {
        w->state = ScanCount;
        return MarkerVerdict::NeedMore;
    }
    if (!is_frame_header(w->marker)) {
        w->state = w->left == 0 ? Marker : Skip;
        return MarkerVerdict::NeedMore;
    }
    if (w->frame) return MarkerVerdict::Refused;
    w->frame = true;
    w->fields_had = 0;
    w->fields_wanted = frame_fields;
    w->state = Fields;
    return MarkerVerdict::NeedMore;
}

// The whole frame header into claims, checked by jpeg_frame_within_limits.
// SOF9 and above code arithmetically; SOF2, 6, 10 and 14 are progressive.
MarkerVerdict take_frame(MarkerWalk* w) {
    const int count = w->fields[5];
    JpegFrameClaims& f = w->claims;
    f = JpegFrameClaims{ static_cast<uint32_t>(field_word(w, 3)), static_cast<uint32_t>(field_word(w, 1)), count, {}, {},
                         w->marker >= 0xC9, (w->marker & 3) == 2 };
    for (int i = 0; i < count; i++) {
        const int sampling = w->fields[frame_fields + 3 * i + 1];
        f.h_sampling[i] = static_cast<uint8_t>(sampling >> 4);
        f.v_sampling[i] = static_cast<uint8_t>(sampling & 15);
    }
    if (!jpeg_frame_within_limits(f, &w->work)) return MarkerVerdict::Refused;
    w->state = Marker;
    return MarkerVerdict::NeedMore;
}

MarkerVerdict take_field(MarkerWalk* w, uint8_t byte) {
    w->fields[w->fields_had++] = byte;
    if (w->fields_had < w->fields_wanted) return MarkerVerdict::NeedMore;
    if (w->fields_had > frame_fields) return take_frame(w);
    const int height = field_word(w, 1), width = field_word(w, 3), count = w->fields[5];
    if (height == 0 || width == 0 || count == 0 || count > 4 || w->left != 6u + 3u * static_cast<uint32_t>(count))
        return MarkerVerdict::Refused;
    w->fields_wanted = frame_fields + 3 * count;
    return MarkerVerdict::NeedMore;
}

MarkerVerdict take_scan_count(MarkerWalk* w, uint8_t count) {
    if (count < 1 || count > 4 || w->left != 4u + 2u * count) return MarkerVerdict::Refused;
    w->scan = JpegScanClaims{ count, {} };
    w->scan_had = 0;
    w->state = ScanIds;
    return MarkerVerdict::NeedMore;
}

// A scan's component ids (each followed by its Huffman tables' byte) as their
// places in the frame header; once all are in, the scan is counted. A picture
// coded in one scan is judged there; one of several is walked on to its end,
// with the byte limit of the whole file from here on.
MarkerVerdict take_scan_id(MarkerWalk* w, uint8_t byte) {
    const int at = w->scan_had++;
    if (at % 2 == 0) {
        int place = 0;
        while (place < w->claims.components && w->fields[frame_fields + 3 * place] != byte) place++;
        if (place == w->claims.components) return MarkerVerdict::Refused;
        w->scan.component[at / 2] = static_cast<uint8_t>(place);
    }
    if (w->scan_had < 2 * w->scan.components) return MarkerVerdict::NeedMore;
    if (!jpeg_scan_within_limits(w->claims, w->scan, &w->work)) return MarkerVerdict::Refused;
    if (w->work.scans == 1) {
        if (w->reach == MarkerReach::FirstScan) return MarkerVerdict::Within;
        if (!w->claims.progressive && w->scan.components == w->claims.components) return MarkerVerdict::Within;
        w->limit = jpeg_max_bytes;
    }
    w->left = 3;  // spectral selection and approximation
    w->state = ScanTail;
    return MarkerVerdict::NeedMore;
}

// A scan's data up to the marker that ends it; stuffed zeros and restarts
// stay in the scan. NOTE: that marker is taken as found here, not searched
// for again (its code is no 0xFF, and a search would pass over the next scan).
MarkerVerdict take_data(MarkerWalk* w, uint8_t byte) {
    if (w->state == Data || byte == 0xFF) {
        w->state = byte == 0xFF ? DataFF : Data;
        return MarkerVerdict::NeedMore;
    }
    if (byte == 0x00 || is_restart(byte)) {
        w->state = Data;
        return MarkerVerdict::NeedMore;
    }
    return take_marker(w, byte);
}

MarkerVerdict take_byte(MarkerWalk* w, uint8_t byte) {
    switch (w->state) {
    case StartFF:
        w->state = StartD8;
        return byte == 0xFF ? MarkerVerdict::NeedMore : MarkerVerdict::Refused;
    case StartD8:
        w->state = Marker;
        return byte == 0xD8 ? MarkerVerdict::NeedMore : MarkerVerdict::Refused;
    case Marker:
        if (byte != 0xFF) return MarkerVerdict::Refused;
        w->state = Fill;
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
        if (--w->left == 0) w->state = Marker;
        return MarkerVerdict::NeedMore;
    case Fields:
        return take_field(w, byte);
    case ScanCount:
        return take_scan_count(w, byte);
    case ScanIds:
        return take_scan_id(w, byte);
    case ScanTail:
        if (--w->left == 0) w->state = Data;
        return MarkerVerdict::NeedMore;
    default:
        return take_data(w, byte);
    }
}

}  // namespace

void start_marker_walk(MarkerWalk* walk, MarkerReach reach) {
    *walk = MarkerWalk{};
    walk->limit = jpeg_max_header_bytes;
    walk->reach = reach;
}

MarkerVerdict walk_markers(MarkerWalk* walk, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) {
        if (walk->taken >= walk->limit) return MarkerVerdict::Refused;
        if (walk->state == Skip && walk->left > 1) {
            // A segment's body in one step, up to its last byte, which the state
            // machine takes (and the limit is still met byte for byte).
            uint64_t n = walk->left - 1;
            if (n > count - i) n = count - i;
            if (n > walk->limit - walk->taken) n = walk->limit - walk->taken;
            walk->left -= static_cast<uint32_t>(n);
            walk->taken += n;
            i += static_cast<size_t>(n) - 1;
            continue;
        }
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

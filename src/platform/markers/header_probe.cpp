// The probe's verdict from the marker walk, with what every decoder here refuses
// by its headers alone.
#include "platform/markers/header_probe.h"

void start_header_probe(MarkerWalk* walk, JpegProbe* probe) {
    start_marker_walk(walk, MarkerReach::FirstScan);
    *probe = JpegProbe{ 0, 0, 0 };
}

MarkerVerdict probe_header_bytes(MarkerWalk* walk, JpegProbe* probe, const uint8_t* bytes, size_t count) {
    probe->bytes_read += count;
    if (count == 0) return MarkerVerdict::Refused;  // the file ended first
    const MarkerVerdict verdict = walk_markers(walk, bytes, count);
    if (verdict != MarkerVerdict::Within) return verdict;
    // Eight-bit samples, and not two channels (no colour space has two).
    if (walk->fields[0] != 8 || walk->claims.components == 2) return MarkerVerdict::Refused;
    probe->width = walk->claims.width;
    probe->height = walk->claims.height;
    return MarkerVerdict::Within;
}

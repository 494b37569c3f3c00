// The catalogue's probe over any reader: the bytes a backend reads of a file are
// pushed through the marker walk up to the first scan's header, and the verdict
// is the same on every build.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/jpeg.h"
#include "platform/markers/frame_limits.h"

// The reads of a probe: small at first (a photograph's header, its EXIF
// thumbnail included, fits in 64 KB), so that a file refused at its first bytes
// costs one small read.
constexpr size_t jpeg_probe_first_read = 4096;
constexpr size_t jpeg_probe_read = 64 * 1024;

void start_header_probe(MarkerWalk* walk, JpegProbe* probe);
// Takes the next bytes read (count 0: the file ended). Returns NeedMore while
// the verdict waits for further bytes; at Within, probe holds the frame's size.
MarkerVerdict probe_header_bytes(MarkerWalk* walk, JpegProbe* probe, const uint8_t* bytes, size_t count);

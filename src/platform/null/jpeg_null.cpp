// No picture decoder: every picture is one that cannot be read.
#include "platform/jpeg.h"

// Resets the picture even though it fails, so nothing from an earlier use remains in it.
bool open_jpeg_file(JpegPicture* picture, const char*) {
    *picture = JpegPicture{};
    return false;
}

bool open_jpeg_memory(JpegPicture* picture, const uint8_t*, size_t) {
    *picture = JpegPicture{};
    return false;
}

// Touches none of its arguments, so the caller's buffer keeps its contents.
bool decode_jpeg_scaled(JpegPicture*, int32_t, int32_t, uint32_t*, int64_t, const std::atomic<bool>*) { return false; }

bool probe_jpeg_file(const char*, JpegProbe* probe) {
    *probe = JpegProbe{ 0, 0, 0 };
    return false;
}

JpegEffort jpeg_effort(const JpegPicture&) { return JpegEffort{ 0, 0 }; }

// Nothing to release, as neither open acquires anything; closing twice is harmless.
void close_jpeg(JpegPicture* picture) { *picture = JpegPicture{}; }

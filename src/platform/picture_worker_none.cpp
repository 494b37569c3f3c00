// Systems with threads: no worker apart, the prefetch has a thread of its own.
#include "platform/picture_worker.h"

bool picture_worker_available() { return false; }
bool post_picture_work(const uint8_t*, size_t, const char* const*, uint32_t) { return false; }
bool poll_picture_work(uint8_t*, size_t, uint32_t*, size_t, bool* has_pixels) {
    *has_pixels = false;
    return false;
}
void cancel_picture_work() {}

// The stb decoder's byte source: a file through a buffer of our own (stb asks
// for 128 bytes at a time) or memory, counted against the byte limit.
#include "platform/stb/jpeg_source.h"
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include "platform/jpeg.h"
#include "platform/markers/frame_limits.h"

namespace {

// NOTE: once the data has ended or a marker is held, this many bytes of filler
// at most; then the source ends, and stb's own end of data (zero bits) stops a
// decode that a hostile table lets run on through the filler.
constexpr uint32_t filler_bytes = 64 * 1024;

// NOTE: stb skips stray bytes between markers only after a segment, never right
// after the start-of-image marker, where libjpeg skips them too. So an empty
// comment segment goes to stb after the picture's first two bytes.
constexpr uint8_t empty_comment[] = { 0xFF, 0xFE, 0x00, 0x02 };

bool stopped(const JpegSource* s) { return s->stop && s->stop->load(std::memory_order_relaxed); }

// Fills the file buffer when it is empty; false at the end of the file or on an error.
bool fill_buffer(JpegSource* s) {
    if (s->next < s->buffered) return true;
    ssize_t n;
    do {
        n = read(s->fd, s->buffer, jpeg_source_buffer_size);
    } while (n < 0 && errno == EINTR);
    s->buffered = n > 0 ? static_cast<size_t>(n) : 0;
    s->next = 0;
    return n > 0;
}

// Where the next bytes of the picture are, and how many there are in one piece
// (never beyond the byte limit); 0 at the end.
size_t next_piece(JpegSource* s, const uint8_t** from) {
    const uint64_t allowed = jpeg_max_bytes - s->taken;
    size_t n;
    if (s->fd >= 0) {
        n = fill_buffer(s) ? s->buffered - s->next : 0;
        *from = s->buffer + s->next;
    } else {
        n = s->size - s->offset;
        *from = s->data + s->offset;
    }
    return n > allowed ? static_cast<size_t>(allowed) : n;
}

void take(JpegSource* s, size_t n) {
    if (s->fd >= 0) s->next += n;
    else s->offset += n;
    s->taken += n;
}

// Up to count bytes of the picture (to `to` unless it is null); how many there were.
size_t take_bytes(JpegSource* s, uint8_t* to, size_t count) {
    size_t got = 0;
    while (got < count) {
        const uint8_t* from;
        size_t n = next_piece(s, &from);
        if (n == 0) break;
        if (n > count - got) n = count - got;
        if (to) memcpy(to + got, from, n);
        take(s, n);
        got += n;
    }
    if (got > 0) s->last_was_ff = to && to[got - 1] == 0xFF;
    return got;
}

// A marker that ends a scan's data: not a stuffed zero, a fill byte or a restart.
bool ends_scan(uint8_t byte) { return byte != 0x00 && byte != 0xFF && (byte < 0xD0 || byte > 0xD7); }

// The same inside a scan's data, byte by byte: a marker that ends the scan is
// taken but held back, and a zero goes in its place (0xFF 0x00, one byte of
// one bits, for the 0xFF already given).
size_t take_scan_bytes(JpegSource* s, uint8_t* to, size_t count, uint64_t given_before) {
    size_t got = 0;
    while (got < count && !s->holding) {
        const uint8_t* from;
        const size_t n = next_piece(s, &from);
        if (n == 0) break;
        size_t i = 0;
        for (; i < n && got < count; i++) {
            const uint8_t byte = from[i];
            if (s->last_was_ff && ends_scan(byte)) {
                s->holding = true;
                s->held_marker = byte;
                s->held_at = given_before + got;
                s->filler_ff_next = true;
                to[got++] = 0x00;
                i++;
                break;
            }
            to[got++] = byte;
            s->last_was_ff = byte == 0xFF;
        }
        take(s, i);
    }
    return got;
}

size_t give_filler(JpegSource* s, uint8_t* to, size_t count) {
    if (count > s->filler_left) count = s->filler_left;
    for (size_t i = 0; i < count; i++) {
        to[i] = s->filler_ff_next ? 0xFF : 0x00;
        s->filler_ff_next = !s->filler_ff_next;
    }
    s->filler_left -= static_cast<uint32_t>(count);
    return count;
}

void run_out(JpegSource* s) {
    s->ran_out = true;
    s->filler_ff_next = true;
}

}  // namespace

void start_jpeg_source(JpegSource* s, int fd, const uint8_t* data, size_t size) {
    s->fd = fd;
    s->data = data;
    s->size = data ? size : 0;
}

bool jpeg_source_within_limits(JpegSource* s) {
    if (s->fd < 0) return jpeg_memory_within_limits(s->data, s->size);
    MarkerWalk walk;
    start_marker_walk(&walk);
    MarkerVerdict verdict = MarkerVerdict::NeedMore;
    while (verdict == MarkerVerdict::NeedMore && fill_buffer(s)) {
        verdict = walk_markers(&walk, s->buffer + s->next, s->buffered - s->next);
        s->next = s->buffered;
    }
    return verdict == MarkerVerdict::Within;
}

bool rewind_jpeg_source(JpegSource* s) {
    if (s->fd >= 0 && lseek(s->fd, 0, SEEK_SET) != 0) return false;
    s->offset = 0;
    s->buffered = s->next = 0;
    s->taken = s->given = 0;
    s->ran_out = s->comment_given = s->in_scan = s->last_was_ff = s->holding = false;
    s->filler_ff_next = true;
    s->filler_left = filler_bytes;
    return true;
}

size_t read_jpeg_source(JpegSource* s, uint8_t* to, size_t count) {
    size_t n = 0;
    if (!s->ran_out && !s->holding && stopped(s)) run_out(s);
    if (!s->ran_out && !s->holding) {
        if (!s->comment_given && count >= 2 + sizeof empty_comment) {
            n = take_bytes(s, to, 2);
            if (n == 2) {
                memcpy(to + n, empty_comment, sizeof empty_comment);
                n += sizeof empty_comment;
            }
            s->comment_given = true;
        }
        n += s->in_scan ? take_scan_bytes(s, to + n, count - n, s->given + n) : take_bytes(s, to + n, count - n);
        if (n == 0) run_out(s);
    }
    if (s->ran_out || s->holding) n += give_filler(s, to + n, count - n);
    s->given += n;
    return n;
}

void skip_jpeg_source(JpegSource* s, size_t count) {
    if (s->ran_out || s->holding) return;
    if (take_bytes(s, nullptr, count) < count) run_out(s);
}

bool jpeg_source_at_end(JpegSource* s) {
    if (s->holding) return false;
    const uint8_t* from;
    return s->ran_out || next_piece(s, &from) == 0;
}

bool jpeg_scan_was_cut(const JpegSource* s, uint64_t reader_position, int bits_unused) {
    if (!s->holding) return false;
    if (s->filler_left == 0) return true;  // the reader took every byte of the filler
    if (reader_position <= s->held_at) return false;
    // The held marker's 0xFF and its zero are one byte of one bits; each pair after them another.
    const uint64_t filler_taken = 1 + (reader_position - s->held_at - 1) / 2;
    return bits_unused < 0 || static_cast<uint64_t>(bits_unused) < 8 * filler_taken;
}

void release_held_marker(JpegSource* s) {
    s->holding = false;
    s->last_was_ff = false;
}

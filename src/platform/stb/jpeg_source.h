// The bytes of a JPEG file or of memory as stb_image's reader takes them, with
// what stb cannot do itself: the byte limit, an end of the data or a stop that
// fails the decode rather than letting stb decode zero bits, stray bytes after
// the start marker, and the end of each scan's data held back so that a scan
// cut short by a marker can be told from a whole one.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr size_t jpeg_source_buffer_size = 64 * 1024;

struct JpegSource {
    int fd;                  // -1 for a picture in memory
    const uint8_t* data;     // a picture in memory
    size_t size, offset;
    size_t buffered, next;   // the file buffer's bytes and the next one to take
    uint64_t taken;          // bytes of the picture taken, skipped ones included
    uint64_t given;          // bytes given to the reader: the picture's and those put in
    bool ran_out;            // the reader asked beyond the data (or its byte limit), or the caller gave up
    bool comment_given;      // the empty comment after the start marker
    bool in_scan;            // the reader is decoding a scan's data: a marker ending it is held
    bool last_was_ff;        // the last byte of the picture given was 0xFF
    bool holding;            // a marker that ends a scan is held back
    uint8_t held_marker;
    uint64_t held_at;        // where in the bytes given the held marker's place is
    bool filler_ff_next;
    uint32_t filler_left;
    const std::atomic<bool>* stop;  // the decode's caller gives up when it reads true
    uint8_t buffer[jpeg_source_buffer_size];
};

// A source over an open file (data null) or over memory (fd -1).
void start_jpeg_source(JpegSource* s, int fd, const uint8_t* data, size_t size);
// The markers before the first scan against the limits of platform/jpeg.h.
bool jpeg_source_within_limits(JpegSource* s);
// Back to the first byte, for the reader to start again; false when a file cannot seek.
bool rewind_jpeg_source(JpegSource* s);
// Up to count bytes for the reader, as it asks for them: 0 only after the data
// and the filler that follows it ran out. After the data has ended, or while a
// marker is held, the reader gets 0xFF 0x00 pairs: all one bits, which no
// Huffman table a real encoder writes decodes, so a decode that goes on into
// them fails at its next block.
size_t read_jpeg_source(JpegSource* s, uint8_t* to, size_t count);
void skip_jpeg_source(JpegSource* s, size_t count);
bool jpeg_source_at_end(JpegSource* s);
// After a scan's data: whether the scan took bits from the filler in place of a
// held marker (bits_unused: what the reader holds but has not used), i.e. the
// marker cut the scan short.
bool jpeg_scan_was_cut(const JpegSource* s, uint64_t reader_position, int bits_unused);
// Gives the held marker up (the reader then takes it as the scan's end) and
// goes on with the bytes after it.
void release_held_marker(JpegSource* s);

// JPEG pictures over libjpeg-turbo's classic API: header reads, decoding with DCT
// scaling to the smallest size still covering the target, and an area-average
// resampler from there to the exact target size.
#include "platform/jpeg.h"
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <jpeglib.h>
#include <jerror.h>
#include "platform/posix/regular_file.h"
#include "platform/resample/area_average.h"

// NOTE: libjpeg reports a fatal error by calling error_exit, which must not
// return. Ours longjmps to the setjmp of the one function that called into the
// library (read_header or decode_rows). Those two hold no C++ object with a
// destructor and read no local changed after setjmp once the jump has landed,
// so the jump skips nothing C++ would unwind. Every buffer of a decode comes from
// libjpeg's own image pool, which jpeg_destroy_decompress frees in close_jpeg.
// The source and the progress monitor jump the same way, from inside the library.

// NOTE: libjpeg-turbo's fast Huffman path runs only while a few kilobytes of
// input are buffered ahead; the stock 4 KB stdio source keeps it on the slow
// path for most of a photograph (measured: a 1/8-scaled decode 15 % slower).
constexpr size_t file_buffer_size = 64 * 1024;

struct JpegDecoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    jpeg_source_mgr source;
    jmp_buf jump;
    int fd;                  // -1 for a picture in memory
    const uint8_t* data;     // a picture in memory, handed over from offset on
    size_t size, offset;
    uint64_t bytes_read;     // handed to libjpeg so far, skipped bytes included
    uint64_t byte_limit;     // the header's limit while it is read, then the whole file's
    JpegFrameClaims frame;   // as the frame header claims it
    JpegWork work;           // what the scans counted so far add up to
    int counted_scans;       // libjpeg's number of the last scan counted
    const std::atomic<bool>* stop;  // the decode's caller gives up when it reads true
    bool decoded;            // libjpeg decodes a header's image only once
    AreaAverage resampler;
    JOCTET buffer[file_buffer_size];
};

static void on_error_exit(j_common_ptr c) {
    JpegDecoder* d = static_cast<JpegDecoder*>(c->client_data);
    longjmp(d->jump, 1);
}

// Warnings that mean the data is damaged end the decode like errors: a picture
// whose missing part libjpeg would fill with gray is a failed picture. Harmless
// warnings (stray bytes between markers, unknown JFIF revisions) are ignored.
static void on_message(j_common_ptr c, int level) {
    if (level >= 0) return;
    switch (c->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        on_error_exit(c);
        break;
    default:
        break;
    }
}

static void on_output(j_common_ptr) {}

static bool stopped(const JpegDecoder* d) { return d->stop && d->stop->load(std::memory_order_relaxed); }

// Counts each scan when it starts, before any of its blocks is decoded.
static bool within_walks(JpegDecoder* d) {
    const jpeg_decompress_struct& c = d->cinfo;
    if (c.input_scan_number == d->counted_scans) return true;
    d->counted_scans = c.input_scan_number;
    JpegScanClaims scan = { c.comps_in_scan, {} };
    for (int i = 0; i < c.comps_in_scan; i++)
        scan.component[i] = static_cast<uint8_t>(c.cur_comp_info[i]->component_index);
    return jpeg_scan_within_limits(d->frame, scan, &d->work);
}

// Called once per row, and once per block row of each scan a progressive
// picture takes in.
static void on_progress(j_common_ptr c) {
    JpegDecoder* d = static_cast<JpegDecoder*>(c->client_data);
    if (stopped(d) || !within_walks(d)) on_error_exit(c);
}

// The source: the file through our buffer, or the memory in pieces of the same
// size, so that both count what they hand over against the byte limit.
static void on_init_source(j_decompress_ptr) {}
static void on_term_source(j_decompress_ptr) {}

static boolean on_fill_input(j_decompress_ptr c) {
    JpegDecoder* d = static_cast<JpegDecoder*>(c->client_data);
    if (stopped(d) || d->bytes_read >= d->byte_limit) on_error_exit(reinterpret_cast<j_common_ptr>(c));
    const uint64_t left = d->byte_limit - d->bytes_read;
    const size_t most = left < file_buffer_size ? static_cast<size_t>(left) : file_buffer_size;
    ssize_t n = 0;
    if (d->fd >= 0) {
        do {
            n = read(d->fd, d->buffer, most);
        } while (n < 0 && errno == EINTR);
        d->source.next_input_byte = d->buffer;
    } else {
        n = static_cast<ssize_t>(d->size - d->offset < most ? d->size - d->offset : most);
        d->source.next_input_byte = d->data + d->offset;
        d->offset += static_cast<size_t>(n);
    }
    if (n <= 0) {
        // A file that ends (or fails) before its end-of-image marker is damaged;
        // on_message turns this warning into the failure.
        WARNMS(c, JWRN_JPEG_EOF);
        static const JOCTET end_of_image[2] = { 0xFF, JPEG_EOI };
        d->source.next_input_byte = end_of_image;
        d->source.bytes_in_buffer = 2;
        return TRUE;
    }
    d->bytes_read += static_cast<uint64_t>(n);
    d->source.bytes_in_buffer = static_cast<size_t>(n);
    return TRUE;
}

static void on_skip_input(j_decompress_ptr c, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = c->src;
    while (static_cast<size_t>(count) > src->bytes_in_buffer) {
        count -= static_cast<long>(src->bytes_in_buffer);
        on_fill_input(c);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

// Jump target (see the note at the top).
static bool read_header(JpegDecoder* d) {
    if (setjmp(d->jump)) return false;
    jpeg_create_decompress(&d->cinfo);
    d->cinfo.progress = &d->progress;
    d->source.init_source = on_init_source;
    d->source.fill_input_buffer = on_fill_input;
    d->source.skip_input_data = on_skip_input;
    d->source.resync_to_restart = jpeg_resync_to_restart;
    d->source.term_source = on_term_source;
    d->source.next_input_byte = nullptr;
    d->source.bytes_in_buffer = 0;
    d->cinfo.src = &d->source;
    d->byte_limit = jpeg_max_header_bytes;
    jpeg_read_header(&d->cinfo, TRUE);
    return true;
}

static bool supported_colour_space(const jpeg_decompress_struct& c) {
    switch (c.jpeg_color_space) {
    case JCS_GRAYSCALE: return c.num_components == 1;
    case JCS_YCbCr:
    case JCS_RGB: return c.num_components == 3;
    case JCS_CMYK:
    case JCS_YCCK: return c.num_components == 4;
    default: return false;
    }
}

// The header's claims against the limits (jpeg.h), and the first scan's.
static bool within_limits(JpegDecoder* d) {
    const jpeg_decompress_struct& c = d->cinfo;
    JpegFrameClaims& f = d->frame;
    f = JpegFrameClaims{ c.image_width, c.image_height, c.num_components, {}, {}, c.arith_code != 0,
                         c.progressive_mode != 0 };
    if (c.num_components < 1 || c.num_components > 4) return false;
    for (int i = 0; i < c.num_components; i++) {
        f.h_sampling[i] = static_cast<uint8_t>(c.comp_info[i].h_samp_factor);
        f.v_sampling[i] = static_cast<uint8_t>(c.comp_info[i].v_samp_factor);
    }
    return jpeg_frame_within_limits(f, &d->work) && within_walks(d);
}

static bool open_decoder(JpegPicture* picture, int fd, const uint8_t* data, size_t size) {
    picture->decoder = nullptr;
    picture->width = 0;
    picture->height = 0;
    JpegDecoder* d = static_cast<JpegDecoder*>(calloc(1, sizeof(JpegDecoder)));
    if (!d) {
        if (fd >= 0) close(fd);
        return false;
    }
    d->fd = fd;
    d->data = data;
    d->size = data ? size : 0;
    // jpeg_create_decompress keeps err and client_data and clears the rest;
    // destroying a decoder whose creation failed half-way is harmless.
    d->cinfo.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = on_error_exit;
    d->errors.emit_message = on_message;
    d->errors.output_message = on_output;
    d->cinfo.client_data = d;
    d->progress.progress_monitor = on_progress;
    picture->decoder = d;
    if (!read_header(d) || !supported_colour_space(d->cinfo) || !within_limits(d)) {
        close_jpeg(picture);
        return false;
    }
    d->byte_limit = jpeg_max_bytes;
    picture->width = d->cinfo.image_width;
    picture->height = d->cinfo.image_height;
    return true;
}

bool open_jpeg_file(JpegPicture* picture, const char* path) {
    picture->decoder = nullptr;
    picture->width = 0;
    picture->height = 0;
    const int fd = open_regular_file(path);
    return fd >= 0 && open_decoder(picture, fd, nullptr, 0);
}

bool open_jpeg_memory(JpegPicture* picture, const uint8_t* data, size_t size) {
    return open_decoder(picture, -1, data, size);
}

// Picks the smallest of the DCT scalings 1/8, 1/4, 1/2 whose output still covers
// w x h, and the full size when none does.
static void choose_scale(j_decompress_ptr c, int32_t w, int32_t h) {
    static constexpr unsigned denominators[] = { 8, 4, 2, 1 };
    for (unsigned denom : denominators) {
        c->scale_num = 1;
        c->scale_denom = denom;
        jpeg_calc_output_dimensions(c);
        if (c->output_width >= static_cast<JDIMENSION>(w) && c->output_height >= static_cast<JDIMENSION>(h))
            return;
    }
}

// The resampler's tables come from the image pool, freed with the decoder.
static void start_resampler(j_decompress_ptr c, AreaAverage* r, int32_t w, int32_t h) {
    const int32_t sw = static_cast<int32_t>(c->output_width);
    const int32_t sh = static_cast<int32_t>(c->output_height);
    void* memory = (*c->mem->alloc_large)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE, area_average_bytes(sw, w));
    start_area_average(r, memory, sw, sh, w, h);
}

// CMYK rows to RGB in place. Adobe's files (nearly all CMYK JPEGs) store the
// inks inverted, 255 meaning no ink.
static void cmyk_to_rgb(uint8_t* row, int32_t width, bool inverted) {
    for (int32_t x = 0; x < width; x++) {
        const uint8_t* in = row + 4 * static_cast<size_t>(x);
        uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        uint8_t* rgb = row + 3 * static_cast<size_t>(x);
        rgb[0] = static_cast<uint8_t>((c * k + 127) / 255);
        rgb[1] = static_cast<uint8_t>((m * k + 127) / 255);
        rgb[2] = static_cast<uint8_t>((y * k + 127) / 255);
    }
}

// Jump target (see the note at the top).
static bool decode_rows(JpegDecoder* d, int32_t w, int32_t h, uint32_t* out, int64_t out_stride) {
    if (setjmp(d->jump)) return false;
    j_decompress_ptr c = &d->cinfo;
    const bool cmyk = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
    c->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    choose_scale(c, w, h);
    if (c->output_width > static_cast<JDIMENSION>(jpeg_max_decoded_side) ||
        c->output_height > static_cast<JDIMENSION>(jpeg_max_decoded_side))
        return false;
    // Beyond the budget libjpeg would need a backing store, which this build of
    // it refuses with an error: a clean failure instead of an unbounded request.
    c->mem->max_memory_to_use = jpeg_memory_budget;
    jpeg_start_decompress(c);
    start_resampler(c, &d->resampler, w, h);
    JSAMPARRAY row = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                             c->output_width * static_cast<JDIMENSION>(c->output_components), 1);
    while (c->output_scanline < c->output_height) {
        // Neither source suspends, so each call delivers its row or jumps away.
        if (jpeg_read_scanlines(c, row, 1) != 1) return false;
        if (cmyk) cmyk_to_rgb(row[0], static_cast<int32_t>(c->output_width), c->saw_Adobe_marker);
        add_area_average_row(&d->resampler, row[0], out, out_stride);
    }
    return d->resampler.dst_row == h;
}

bool decode_jpeg_scaled(JpegPicture* picture, int32_t w, int32_t h, uint32_t* out, int64_t out_stride,
                        const std::atomic<bool>* stop) {
    JpegDecoder* d = picture->decoder;
    if (!d || d->decoded || !jpeg_decode_size_allowed(w, h, out_stride)) return false;
    d->decoded = true;
    d->stop = stop;
    const bool decoded = decode_rows(d, w, h, out, out_stride);
    d->stop = nullptr;
    return decoded;
}

JpegEffort jpeg_effort(const JpegPicture& picture) {
    const JpegDecoder* d = picture.decoder;
    return d ? JpegEffort{ d->bytes_read, d->work.walked_blocks } : JpegEffort{ 0, 0 };
}

void close_jpeg(JpegPicture* picture) {
    JpegDecoder* d = picture->decoder;
    if (d) {
        jpeg_destroy_decompress(&d->cinfo);
        if (d->fd >= 0) close(d->fd);
        free(d);
    }
    picture->decoder = nullptr;
    picture->width = 0;
    picture->height = 0;
}

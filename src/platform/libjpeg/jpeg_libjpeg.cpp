// JPEG pictures over libjpeg-turbo's classic API: header reads, decoding with DCT
// scaling to the smallest size still covering the target, and an area-average
// resampler from there to the exact target size.
#include "platform/jpeg.h"
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <jpeglib.h>
#include <jerror.h>

// NOTE: libjpeg reports a fatal error by calling error_exit, which must not
// return. Ours longjmps to the setjmp of the one function that called into the
// library (read_header or decode_rows). Those two hold no C++ object with a
// destructor and read no local changed after setjmp once the jump has landed,
// so the jump skips nothing C++ would unwind. Every buffer of a decode comes from
// libjpeg's own image pool, which jpeg_destroy_decompress frees in close_jpeg.

// A hostile progressive file can repeat scans that each walk the whole image;
// real pictures use about ten.
constexpr int max_scans = 500;

// Walks the area-average resampling of one decode. Source column i covers
// [i * w, (i + 1) * w) and target column j covers [j * sw, (j + 1) * sw) on a
// common axis of sw * w units (rows likewise with sh and h), so every overlap is
// an exact integer weight and every target pixel's weights add up to sw * sh.
struct Resampler {
    int32_t sw, sh;            // decoded (DCT-scaled) size
    int32_t w, h;              // target size
    int32_t steps;             // horizontal overlaps, at most sw + w
    int32_t* step_src;         // source column of each overlap
    int32_t* step_dst;         // target column
    uint32_t* step_weight;     // overlap length
    uint32_t* row_sums;        // 3 * w: one source row's weighted sums per target column
    uint64_t* sums;            // 3 * w: the target row being gathered
    int32_t src_row;           // next source row to arrive
    int32_t dst_row;           // target row being gathered
    int64_t pos_y;             // how far down the row axis the sums reach
    uint64_t divisor;          // sw * sh
    unsigned __int128 reciprocal;  // floor((2^64 - 1) / divisor) + 1
};

// n / divisor, rounded down, as one multiplication by the reciprocal. Exact for
// every n below 256 * divisor when divisor <= 2^28: the reciprocal overshoots
// 2^64 / divisor by less than 1, which moves n * reciprocal / 2^64 by less than
// 256 * divisor / 2^64 <= 1 / divisor, too little to cross a whole number.
static uint32_t divide(uint64_t n, unsigned __int128 reciprocal) {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(n) * reciprocal) >> 64);
}

// NOTE: libjpeg-turbo's fast Huffman path runs only while a few kilobytes of
// input are buffered ahead; the stock 4 KB stdio source keeps it on the slow
// path for most of a photograph (measured: a 1/8-scaled decode 15 % slower).
constexpr size_t file_buffer_size = 64 * 1024;

struct JpegDecoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    jpeg_source_mgr source;  // for files; pictures in memory use jpeg_mem_src
    jmp_buf jump;
    int fd;              // -1 for a picture in memory
    bool decoded;        // libjpeg decodes a header's image only once
    Resampler resampler;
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

static void on_progress(j_common_ptr c) {
    if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > max_scans)
        on_error_exit(c);
}

// The file source: the library pulls the file through our buffer.
static void on_init_source(j_decompress_ptr) {}
static void on_term_source(j_decompress_ptr) {}

static boolean on_fill_input(j_decompress_ptr c) {
    JpegDecoder* d = static_cast<JpegDecoder*>(c->client_data);
    ssize_t n;
    do {
        n = read(d->fd, d->buffer, file_buffer_size);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        // A file that ends (or fails) before its end-of-image marker is damaged;
        // on_message turns this warning into the failure.
        WARNMS(c, JWRN_JPEG_EOF);
        static const JOCTET end_of_image[2] = { 0xFF, JPEG_EOI };
        d->source.next_input_byte = end_of_image;
        d->source.bytes_in_buffer = 2;
        return TRUE;
    }
    d->source.next_input_byte = d->buffer;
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
static bool read_header(JpegDecoder* d, const uint8_t* data, size_t size) {
    if (setjmp(d->jump)) return false;
    jpeg_create_decompress(&d->cinfo);
    d->cinfo.progress = &d->progress;
    if (d->fd >= 0) {
        d->source.init_source = on_init_source;
        d->source.fill_input_buffer = on_fill_input;
        d->source.skip_input_data = on_skip_input;
        d->source.resync_to_restart = jpeg_resync_to_restart;
        d->source.term_source = on_term_source;
        d->source.next_input_byte = nullptr;
        d->source.bytes_in_buffer = 0;
        d->cinfo.src = &d->source;
    } else {
        jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
    }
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
    // jpeg_create_decompress keeps err and client_data and clears the rest;
    // destroying a decoder whose creation failed half-way is harmless.
    d->cinfo.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = on_error_exit;
    d->errors.emit_message = on_message;
    d->errors.output_message = on_output;
    d->cinfo.client_data = d;
    d->progress.progress_monitor = on_progress;
    picture->decoder = d;
    if (!read_header(d, data, size) || !supported_colour_space(d->cinfo) ||
        d->cinfo.image_width == 0 || d->cinfo.image_height == 0) {
        close_jpeg(picture);
        return false;
    }
    picture->width = d->cinfo.image_width;
    picture->height = d->cinfo.image_height;
    return true;
}

bool open_jpeg_file(JpegPicture* picture, const char* path) {
    picture->decoder = nullptr;
    picture->width = 0;
    picture->height = 0;
    // Non-blocking, so that a FIFO put in place of a picture cannot stall the game.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    return open_decoder(picture, fd, nullptr, 0);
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

// Takes the resampler's tables from the image pool and lists the horizontal
// overlaps once, so each row only replays them.
static void start_resampler(j_decompress_ptr c, Resampler* r, int32_t w, int32_t h) {
    r->sw = static_cast<int32_t>(c->output_width);
    r->sh = static_cast<int32_t>(c->output_height);
    r->w = w;
    r->h = h;
    const size_t max_steps = static_cast<size_t>(r->sw) + static_cast<size_t>(w);
    auto take = [c](size_t bytes) { return (*c->mem->alloc_large)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE, bytes); };
    r->step_src = static_cast<int32_t*>(take(max_steps * sizeof(int32_t)));
    r->step_dst = static_cast<int32_t*>(take(max_steps * sizeof(int32_t)));
    r->step_weight = static_cast<uint32_t*>(take(max_steps * sizeof(uint32_t)));
    r->row_sums = static_cast<uint32_t*>(take(3 * static_cast<size_t>(w) * sizeof(uint32_t)));
    r->sums = static_cast<uint64_t*>(take(3 * static_cast<size_t>(w) * sizeof(uint64_t)));
    memset(r->sums, 0, 3 * static_cast<size_t>(w) * sizeof(uint64_t));
    r->src_row = 0;
    r->dst_row = 0;
    r->pos_y = 0;
    r->divisor = static_cast<uint64_t>(r->sw) * static_cast<uint64_t>(r->sh);
    r->reciprocal = static_cast<unsigned __int128>(UINT64_MAX / r->divisor) + 1;

    int32_t i = 0;
    int32_t j = 0;
    int64_t pos = 0;
    int32_t n = 0;
    while (j < w) {
        const int64_t src_end = static_cast<int64_t>(i + 1) * w;
        const int64_t dst_end = static_cast<int64_t>(j + 1) * r->sw;
        const int64_t end = src_end < dst_end ? src_end : dst_end;
        r->step_src[n] = i;
        r->step_dst[n] = j;
        r->step_weight[n] = static_cast<uint32_t>(end - pos);
        n++;
        pos = end;
        if (end == src_end) i++;
        if (end == dst_end) j++;
    }
    r->steps = n;
}

// Adds one decoded RGB row; writes every target row it completes.
// Bounds: a row sum is at most 255 * sw and a gathered sum at most 255 * sw * sh,
// which the 16384-pixel cap on both keeps within 32 and 64 bits.
static void resample_row(Resampler* r, const uint8_t* rgb, uint32_t* out, int64_t out_stride) {
    uint32_t* row_sums = r->row_sums;
    memset(row_sums, 0, 3 * static_cast<size_t>(r->w) * sizeof(uint32_t));
    for (int32_t s = 0; s < r->steps; s++) {
        const uint8_t* px = rgb + 3 * static_cast<size_t>(r->step_src[s]);
        uint32_t* sum = row_sums + 3 * static_cast<size_t>(r->step_dst[s]);
        const uint32_t weight = r->step_weight[s];
        sum[0] += px[0] * weight;
        sum[1] += px[1] * weight;
        sum[2] += px[2] * weight;
    }
    const int64_t src_end = static_cast<int64_t>(r->src_row + 1) * r->h;
    const size_t count = 3 * static_cast<size_t>(r->w);
    while (r->dst_row < r->h) {
        const int64_t dst_end = static_cast<int64_t>(r->dst_row + 1) * r->sh;
        const int64_t end = src_end < dst_end ? src_end : dst_end;
        const uint64_t weight = static_cast<uint64_t>(end - r->pos_y);
        for (size_t k = 0; k < count; k++) r->sums[k] += row_sums[k] * weight;
        r->pos_y = end;
        if (end == dst_end) {
            uint32_t* dst = out + r->dst_row * out_stride;
            const uint64_t half = r->divisor / 2;
            for (int32_t x = 0; x < r->w; x++) {
                const uint64_t* s = r->sums + 3 * static_cast<size_t>(x);
                const uint32_t red = divide(s[0] + half, r->reciprocal);
                const uint32_t green = divide(s[1] + half, r->reciprocal);
                const uint32_t blue = divide(s[2] + half, r->reciprocal);
                dst[x] = red << 16 | green << 8 | blue;
            }
            memset(r->sums, 0, count * sizeof(uint64_t));
            r->dst_row++;
        }
        if (end == src_end) break;
    }
    r->src_row++;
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
        resample_row(&d->resampler, row[0], out, out_stride);
    }
    return d->resampler.dst_row == h;
}

bool decode_jpeg_scaled(JpegPicture* picture, int32_t w, int32_t h, uint32_t* out, int64_t out_stride) {
    JpegDecoder* d = picture->decoder;
    if (!d || d->decoded || w < 1 || h < 1 || w > jpeg_max_decoded_side || h > jpeg_max_decoded_side ||
        out_stride < w)
        return false;
    d->decoded = true;
    return decode_rows(d, w, h, out, out_stride);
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

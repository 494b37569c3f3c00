// JPEG pictures over stb_image (Debian's libstb-dev), for builds without
// libjpeg (the browser's): the markers checked against the limits before stb
// sees the file, stb's scans, then its upsampling and colour conversion a row at
// a time into the area average every decoder shares.
//
// NOTE: this reaches below stb's public API, to the decoder's own functions and
// records (stbi__jpeg, stbi__parse_entropy_coded_data, stbi__resample, ...) of
// stb_image 2.27, and a newer stb must be checked against them (wimbo-stb-tests
// and the stb fuzz target cover every one). stbi_load_from_callbacks and
// stbi_info_from_callbacks would lose what this decoder owes:
// - the memory bound: they return the whole picture as one block of RGB, three
//   bytes a pixel on top of the channels' planes stb holds anyway; here the rows
//   are converted one at a time into the area average, so a picture twice as
//   large still fits the budget;
// - the checks as each scan begins: the limits (the file may have changed since
//   it was opened) and the stop flag of an abandoned decode could only be looked
//   at before or after the whole decode;
// - the refusal of a scan cut short: stb decodes the missing bits as zeros and
//   returns a picture where libjpeg and WIC refuse one;
// - the Huffman tables read with a check stb 2.27 lacks (a table of more than
//   256 codes overwrites its state).
// What needs none of stb's internals does without them: the allocations go
// through its allocation macros, the markers are named here as the format
// numbers them, and an ink is laid over its black here, as stb rounds it.
#include "platform/jpeg.h"
#include <cstdlib>
#include <unistd.h>
#include "platform/posix/regular_file.h"
#include "platform/resample/area_average.h"
#include "platform/stb/jpeg_source.h"

namespace {

// The markers as the JPEG standard numbers them.
constexpr int marker_sof_baseline = 0xC0, marker_sof_extended = 0xC1, marker_sof_progressive = 0xC2;
constexpr int marker_dht = 0xC4, marker_soi = 0xD8, marker_eoi = 0xD9, marker_sos = 0xDA, marker_dnl = 0xDC;

// A frame header of a kind stb decodes: Huffman-coded, baseline, extended or progressive.
bool is_frame_header(int marker) {
    return marker == marker_sof_baseline || marker == marker_sof_extended || marker == marker_sof_progressive;
}

// An ink over its black, both stored inverted, as stb rounds the product.
uint8_t blinn_8x8(uint8_t x, uint8_t y) {
    const unsigned int t = x * y + 128u;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// What one decode may allocate, stb's planes and our rows and tables together.
struct MemoryBudget {
    size_t left;
};

// Each allocation carries its size and budget, so a free gives it back.
struct alignas(16) BudgetBlock {
    MemoryBudget* budget;
    size_t size;
};

// NOTE: stb's allocation macros take no context, so the decode running on this
// thread names its budget here for the length of each call into stb.
thread_local MemoryBudget* budget_in_use = nullptr;

// A request beyond what is left fails, and stb turns that into a refusal.
void* budget_malloc(size_t size) {
    MemoryBudget* budget = budget_in_use;
    if (!budget || size > budget->left || budget->left - size < sizeof(BudgetBlock)) return nullptr;
    BudgetBlock* block = static_cast<BudgetBlock*>(malloc(sizeof(BudgetBlock) + size));
    if (!block) return nullptr;
    block->budget = budget;
    block->size = size;
    budget->left -= sizeof(BudgetBlock) + size;
    return block + 1;
}

void budget_free(void* memory) {
    if (!memory) return;
    BudgetBlock* block = static_cast<BudgetBlock*>(memory) - 1;
    block->budget->left += sizeof(BudgetBlock) + block->size;
    free(block);
}

}  // namespace

#define STBI_MALLOC(size) budget_malloc(size)
// Only the JPEG decoder is compiled in, and it never grows a block.
#define STBI_REALLOC(memory, size) nullptr
#define STBI_FREE(memory) budget_free(memory)
// The browser's build has no SSE2, so the native build runs the same plain code
// and its tests measure what the browser shows.
#define STBI_NO_SIMD
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// With JPEG alone compiled in, stb leaves functions of its other formats and a
// parameter unused; its own code only is spared those two warnings. (Included
// from /usr/include/stb itself, so that an Emscripten build need not see the
// host's /usr/include.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image.h>
#pragma GCC diagnostic pop

struct JpegDecoder {
    stbi__context context;
    stbi__jpeg jpeg;
    MemoryBudget budget;
    uint32_t width, height;  // as the header read when the picture was opened
    bool decoded;            // one decode per open, as with the other decoders
    int counted_scans;
    JpegFrameClaims frame;   // as the frame header claims it
    JpegWork work;           // what the scans counted so far add up to
    JpegSource source;
};

namespace {

int on_read(void* user, char* data, int size) {
    JpegSource* s = &static_cast<JpegDecoder*>(user)->source;
    return static_cast<int>(read_jpeg_source(s, reinterpret_cast<uint8_t*>(data), static_cast<size_t>(size)));
}

void on_skip(void* user, int count) {
    if (count > 0) skip_jpeg_source(&static_cast<JpegDecoder*>(user)->source, static_cast<size_t>(count));
}

int on_eof(void* user) { return jpeg_source_at_end(&static_cast<JpegDecoder*>(user)->source); }

// Back to the first byte, and stb's context on it.
bool restart_source(JpegDecoder* d) {
    if (!rewind_jpeg_source(&d->source)) return false;
    stbi_io_callbacks callbacks = { on_read, on_skip, on_eof };
    stbi__start_callbacks(&d->context, &callbacks, d);
    d->jpeg.s = &d->context;
    return true;
}

bool stopped(const JpegDecoder* d) { return d->source.stop && d->source.stop->load(std::memory_order_relaxed); }

// What stb decodes and turns into RGB as the other decoders do: whole sampling
// ratios (stb refuses others only when decoding), and four channels only with
// Adobe's marker saying CMYK or YCCK (without it stb would drop the fourth).
bool supported_by_stb(const stbi__jpeg& j) {
    const int count = j.s->img_n;
    if (count == 4 && j.app14_color_transform != 0 && j.app14_color_transform != 2) return false;
    int h_max = 1, v_max = 1;
    for (int i = 0; i < count; i++) {
        h_max = j.img_comp[i].h > h_max ? j.img_comp[i].h : h_max;
        v_max = j.img_comp[i].v > v_max ? j.img_comp[i].v : v_max;
    }
    for (int i = 0; i < count; i++)
        if (h_max % j.img_comp[i].h != 0 || v_max % j.img_comp[i].v != 0) return false;
    return true;
}

// NOTE: stb 2.27 (Debian 12's) builds a Huffman table of any number of codes,
// and a table of more than 256 overwrites the decoder's own state (2.28 checks
// it). So the tables are read here, with that check, by stb's own builders.
bool read_huffman_tables(stbi__jpeg* j) {
    int left = stbi__get16be(j->s) - 2;
    while (left > 0) {
        const int q = stbi__get8(j->s);
        const int table_class = q >> 4, slot = q & 15;
        if (table_class > 1 || slot > 3) return false;
        int sizes[16], codes = 0;
        for (int i = 0; i < 16; i++) {
            sizes[i] = stbi__get8(j->s);
            codes += sizes[i];
        }
        if (codes > 256) return false;
        stbi__huffman* table = table_class == 0 ? j->huff_dc + slot : j->huff_ac + slot;
        if (!stbi__build_huffman(table, sizes)) return false;
        for (int i = 0; i < codes; i++) table->values[i] = stbi__get8(j->s);
        if (table_class != 0) stbi__build_fast_ac(j->fast_ac[slot], table);
        left -= 17 + codes;
    }
    return left == 0;
}

bool read_marker(stbi__jpeg* j, int marker) {
    return marker == marker_dht ? read_huffman_tables(j) : stbi__process_marker(j, marker);
}

// stb's stbi__decode_jpeg_header, reading the tables as above: the markers up
// to the frame header and the frame header, set up for `scan`.
bool read_frame(stbi__jpeg* j, int scan) {
    j->jfif = 0;
    j->app14_color_transform = -1;
    j->marker = STBI__MARKER_none;
    if (stbi__get_marker(j) != marker_soi) return false;
    int m = stbi__get_marker(j);
    while (!is_frame_header(m)) {
        if (!read_marker(j, m)) return false;
        m = stbi__get_marker(j);
        while (m == STBI__MARKER_none) {  // padding after a segment
            if (stbi__at_eof(j->s)) return false;
            m = stbi__get_marker(j);
        }
    }
    j->progressive = m == marker_sof_progressive;
    return stbi__process_frame_header(j, scan);
}

bool read_header(JpegDecoder* d) {
    if (!jpeg_source_within_limits(&d->source) || !restart_source(d)) return false;
    stbi__setup_jpeg(&d->jpeg);
    budget_in_use = &d->budget;
    d->budget.left = jpeg_memory_budget;
    const bool ok = read_frame(&d->jpeg, STBI__SCAN_header) && !d->source.ran_out;
    budget_in_use = nullptr;
    return ok && supported_by_stb(d->jpeg);
}

bool open_decoder(JpegPicture* picture, int fd, const uint8_t* data, size_t size) {
    *picture = JpegPicture{ nullptr, 0, 0 };
    JpegDecoder* d = static_cast<JpegDecoder*>(calloc(1, sizeof(JpegDecoder)));
    if (!d) {
        if (fd >= 0) close(fd);
        return false;
    }
    start_jpeg_source(&d->source, fd, data, size);
    picture->decoder = d;
    if (!read_header(d)) {
        close_jpeg(picture);
        return false;
    }
    d->width = picture->width = d->context.img_x;
    d->height = picture->height = d->context.img_y;
    return true;
}

// Counts each scan before any of its blocks is decoded, by the same checks the
// marker walk made when the picture was opened (the file may have changed since).
bool within_walks(JpegDecoder* d) {
    const stbi__jpeg& j = d->jpeg;
    if (d->counted_scans++ == 0) {
        JpegFrameClaims& f = d->frame;
        f = JpegFrameClaims{ j.s->img_x, j.s->img_y, j.s->img_n, {}, {}, false, j.progressive != 0 };
        for (int i = 0; i < j.s->img_n; i++) {
            f.h_sampling[i] = static_cast<uint8_t>(j.img_comp[i].h);
            f.v_sampling[i] = static_cast<uint8_t>(j.img_comp[i].v);
        }
        if (!jpeg_frame_within_limits(f, &d->work)) return false;
    }
    JpegScanClaims scan = { j.scan_n, {} };
    for (int k = 0; k < j.scan_n; k++) scan.component[k] = static_cast<uint8_t>(j.order[k]);
    return jpeg_scan_within_limits(d->frame, scan, &d->work);
}

// One scan's data through stb, the marker that ends it held back by the
// source: a scan that took bits from the filler in the marker's place was cut
// short (libjpeg and WIC refuse it; stb would decode zero bits). Then stb gets
// the marker as though it had read it itself.
bool parse_scan(JpegDecoder* d) {
    stbi__jpeg* j = &d->jpeg;
    d->source.in_scan = true;
    const bool parsed = stbi__parse_entropy_coded_data(j);
    d->source.in_scan = false;
    const uint64_t position = d->source.given - static_cast<uint64_t>(j->s->img_buffer_end - j->s->img_buffer);
    if (!parsed || jpeg_scan_was_cut(&d->source, position, j->code_bits)) return false;
    if (d->source.holding) {
        j->marker = d->source.held_marker;
        j->s->img_buffer = j->s->img_buffer_end;  // the filler it holds is dropped
        j->s->read_from_callbacks = 1;
        release_held_marker(&d->source);
    }
    return true;
}

// stb's own scan loop (stbi__decode_jpeg_image) with the limits and the stop
// flag looked at before each scan, and the tables read as above: every
// channel's samples decoded whole.
bool decode_scans(JpegDecoder* d) {
    stbi__jpeg* j = &d->jpeg;
    j->restart_interval = 0;
    // The header is read again: a file changed since it was opened is refused.
    if (!read_frame(j, STBI__SCAN_load) || j->s->img_x != d->width || j->s->img_y != d->height) return false;
    int m = stbi__get_marker(j);
    while (m != marker_eoi) {
        if (stopped(d) || d->source.ran_out) return false;
        if (m == marker_sos) {
            if (!stbi__process_scan_header(j) || !within_walks(d) || !parse_scan(d)) return false;
            if (j->marker == STBI__MARKER_none) {
                // Data after the scan's last block, up to the next marker.
                while (!stbi__at_eof(j->s)) {
                    if (stbi__get8(j->s) == 255) {
                        j->marker = stbi__get8(j->s);
                        break;
                    }
                }
            }
        } else if (m == marker_dnl) {
            const int length = stbi__get16be(j->s);
            const uint32_t height = static_cast<uint32_t>(stbi__get16be(j->s));
            if (length != 4 || height != j->s->img_y) return false;
        } else if (!read_marker(j, m)) {
            return false;
        }
        m = stbi__get_marker(j);
    }
    if (j->progressive) stbi__jpeg_finish(j);
    return !d->source.ran_out;
}

// One output row's worth of channel samples to R, G, B bytes, as stb's
// load_jpeg_image does for three output channels.
void channels_to_rgb(const stbi__jpeg& j, stbi_uc* const* channel, uint8_t* rgb) {
    const int width = static_cast<int>(j.s->img_x);
    const int count = j.s->img_n;
    const bool is_rgb = count == 3 && (j.rgb == 3 || (j.app14_color_transform == 0 && !j.jfif));
    if (count == 1) {
        for (int x = 0; x < width; x++) rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = channel[0][x];
    } else if (is_rgb) {
        for (int x = 0; x < width; x++) {
            rgb[3 * x] = channel[0][x];
            rgb[3 * x + 1] = channel[1][x];
            rgb[3 * x + 2] = channel[2][x];
        }
    } else if (count == 4 && j.app14_color_transform == 0) {  // CMYK, the inks stored inverted
        for (int x = 0; x < width; x++)
            for (int c = 0; c < 3; c++) rgb[3 * x + c] = blinn_8x8(channel[c][x], channel[3][x]);
    } else {
        j.YCbCr_to_RGB_kernel(rgb, channel[0], channel[1], channel[2], width, 3);
        if (count == 4)  // YCCK
            for (int x = 0; x < width; x++)
                for (int c = 0; c < 3; c++)
                    rgb[3 * x + c] = blinn_8x8(static_cast<stbi_uc>(255 - rgb[3 * x + c]), channel[3][x]);
    }
}

// stb's upsampling state for each channel, set up as load_jpeg_image sets it;
// the line buffers are the channels' own, freed with them.
bool start_upsampling(stbi__jpeg* j, stbi__resample* channels) {
    for (int k = 0; k < j->s->img_n; k++) {
        stbi__resample* r = &channels[k];
        j->img_comp[k].linebuf = static_cast<stbi_uc*>(budget_malloc(j->s->img_x + 3));
        if (!j->img_comp[k].linebuf) return false;
        r->hs = j->img_h_max / j->img_comp[k].h;
        r->vs = j->img_v_max / j->img_comp[k].v;
        r->ystep = r->vs >> 1;
        r->w_lores = (static_cast<int>(j->s->img_x) + r->hs - 1) / r->hs;
        r->ypos = 0;
        r->line0 = r->line1 = j->img_comp[k].data;
        if (r->hs == 1 && r->vs == 1) r->resample = resample_row_1;
        else if (r->hs == 1 && r->vs == 2) r->resample = stbi__resample_row_v_2;
        else if (r->hs == 2 && r->vs == 1) r->resample = stbi__resample_row_h_2;
        else if (r->hs == 2 && r->vs == 2) r->resample = j->resample_row_hv_2_kernel;
        else r->resample = stbi__resample_row_generic;
    }
    return true;
}

// The next output row of every channel, at full resolution.
void upsample_row(stbi__jpeg* j, stbi__resample* channels, stbi_uc** rows) {
    for (int k = 0; k < j->s->img_n; k++) {
        stbi__resample* r = &channels[k];
        const bool bottom = r->ystep >= (r->vs >> 1);
        rows[k] = r->resample(j->img_comp[k].linebuf, bottom ? r->line1 : r->line0, bottom ? r->line0 : r->line1,
                              r->w_lores, r->hs);
        if (++r->ystep >= r->vs) {
            r->ystep = 0;
            r->line0 = r->line1;
            if (++r->ypos < j->img_comp[k].y) r->line1 += j->img_comp[k].w2;
        }
    }
}

// The decoded channels, a row of RGB at a time, into the area average.
bool resample_rows(JpegDecoder* d, int32_t w, int32_t h, uint32_t* out, int64_t out_stride) {
    stbi__jpeg* j = &d->jpeg;
    const int32_t sw = static_cast<int32_t>(j->s->img_x), sh = static_cast<int32_t>(j->s->img_y);
    stbi__resample channels[4];
    // NOTE: stb's colour conversion writes a fourth byte after each pixel, so the
    // row has one byte more than its pixels (as stb's own image has).
    uint8_t* rgb = static_cast<uint8_t*>(budget_malloc(3 * static_cast<size_t>(sw) + 1));
    void* tables = budget_malloc(area_average_bytes(sw, w));
    bool ok = rgb && tables && start_upsampling(j, channels);
    if (ok) {
        AreaAverage average;
        start_area_average(&average, tables, sw, sh, w, h);
        stbi_uc* rows[4];
        for (int32_t y = 0; ok && y < sh; y++) {
            if (stopped(d)) ok = false;
            upsample_row(j, channels, rows);
            channels_to_rgb(*j, rows, rgb);
            add_area_average_row(&average, rgb, out, out_stride);
        }
        ok = ok && average.dst_row == h;
    }
    budget_free(tables);
    budget_free(rgb);
    return ok;
}

}  // namespace

bool open_jpeg_file(JpegPicture* picture, const char* path) {
    *picture = JpegPicture{ nullptr, 0, 0 };
    const int fd = open_regular_file(path);
    return fd >= 0 && open_decoder(picture, fd, nullptr, 0);
}

bool open_jpeg_memory(JpegPicture* picture, const uint8_t* data, size_t size) {
    if (!data) {
        *picture = JpegPicture{ nullptr, 0, 0 };
        return false;
    }
    return open_decoder(picture, -1, data, size);
}

// NOTE: stb cannot decode a band of rows: it holds every channel's samples whole
// (a byte each, at the channel's own resolution, padded to whole MCUs) and, for
// a progressive picture, their coefficients too (two bytes each). Only its
// whole RGB image is left out: the rows are converted one at a time. So the
// budget, not a band, bounds a decode here, and a picture whose channels do not
// fit it (beyond about 100 megapixels at 4:2:0, 50 with full-resolution colour,
// a third of that progressive) is refused when decoded.
bool decode_jpeg_scaled(JpegPicture* picture, int32_t w, int32_t h, uint32_t* out, int64_t out_stride,
                        const std::atomic<bool>* stop) {
    JpegDecoder* d = picture->decoder;
    if (!d || d->decoded || !jpeg_decode_size_allowed(w, h, out_stride)) return false;
    d->decoded = true;
    // stb decodes at the picture's own size only.
    if (picture->width > static_cast<uint32_t>(jpeg_max_decoded_side) ||
        picture->height > static_cast<uint32_t>(jpeg_max_decoded_side))
        return false;
    d->source.stop = stop;
    budget_in_use = &d->budget;
    d->budget.left = jpeg_memory_budget;
    stbi__jpeg* j = &d->jpeg;
    for (int k = 0; k < 4; k++) {
        j->img_comp[k].raw_data = nullptr;
        j->img_comp[k].raw_coeff = nullptr;
        j->img_comp[k].linebuf = nullptr;
    }
    const bool ok = !stopped(d) && restart_source(d) && decode_scans(d) && resample_rows(d, w, h, out, out_stride);
    stbi__free_jpeg_components(j, 4, 0);
    budget_in_use = nullptr;
    d->source.stop = nullptr;
    return ok;
}

JpegEffort jpeg_effort(const JpegPicture& picture) {
    const JpegDecoder* d = picture.decoder;
    return d ? JpegEffort{ d->source.taken, d->work.walked_blocks } : JpegEffort{ 0, 0 };
}

void close_jpeg(JpegPicture* picture) {
    JpegDecoder* d = picture->decoder;
    if (d) {
        if (d->source.fd >= 0) close(d->source.fd);
        free(d);
    }
    *picture = JpegPicture{ nullptr, 0, 0 };
}

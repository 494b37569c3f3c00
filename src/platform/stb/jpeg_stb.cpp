// JPEG pictures over stb_image (Debian's libstb-dev), for builds without
// libjpeg (the browser's): the markers checked against the limits before stb
// sees the file, stb's scans, then its upsampling and colour conversion a row at
// a time into the area average every decoder shares.
#include "platform/jpeg.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/markers/frame_limits.h"
#include "platform/resample/area_average.h"

namespace {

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

// A hostile progressive file can repeat scans that each walk the whole image;
// real pictures use about ten.
constexpr int max_scans = 500;

constexpr size_t file_buffer_size = 64 * 1024;

// NOTE: stb reads past the end of its data as zero bits and decodes on, so a cut
// file would come out with a flat tail. Once the data has ended (or the caller
// gave up) the source hands out 0xFF 0x00 pairs instead: all one bits, which no
// table a real encoder writes decodes, so stb fails at the next block. After
// this many the source ends, and stb's own end of data stops a hostile table.
constexpr uint32_t filler_bytes = 64 * 1024;

struct JpegDecoder {
    stbi__context context;
    stbi__jpeg jpeg;
    MemoryBudget budget;
    int fd;                  // -1 for a picture in memory
    const uint8_t* data;     // a picture in memory
    size_t size, offset;
    size_t buffered, next;   // the file buffer's bytes and the next one to hand out
    uint64_t handed;         // bytes handed to stb, skipped ones included
    bool ran_out;            // stb asked for more than the file holds, or the caller gave up
    bool comment_given;      // the empty comment after the start marker (see on_read)
    uint32_t filler_left;
    const std::atomic<bool>* stop;  // the decode's caller gives up when it reads true
    bool decoded;            // one decode per open, as with the other decoders
    int counted_scans;
    uint64_t image_blocks;   // blocks of every channel of the picture
    uint64_t walked_blocks;  // blocks the scans seen so far walk
    uint8_t buffer[file_buffer_size];
};

namespace {

bool stopped(const JpegDecoder* d) { return d->stop && d->stop->load(std::memory_order_relaxed); }

// Fills the file buffer when it is empty; false at the end of the file or on an error.
bool fill_buffer(JpegDecoder* d) {
    if (d->next < d->buffered) return true;
    ssize_t n;
    do {
        n = read(d->fd, d->buffer, file_buffer_size);
    } while (n < 0 && errno == EINTR);
    d->buffered = n > 0 ? static_cast<size_t>(n) : 0;
    d->next = 0;
    return n > 0;
}

// Up to count bytes of the picture (to `to` unless it is null), never beyond
// the whole file's byte limit; how many there were.
size_t take_bytes(JpegDecoder* d, uint8_t* to, size_t count) {
    const uint64_t allowed = jpeg_max_bytes - d->handed;
    if (count > allowed) count = static_cast<size_t>(allowed);
    size_t taken = 0;
    while (taken < count) {
        const uint8_t* from;
        size_t n;
        if (d->fd >= 0) {
            if (!fill_buffer(d)) break;
            from = d->buffer + d->next;
            n = d->buffered - d->next;
        } else {
            from = d->data + d->offset;
            n = d->size - d->offset;
            if (n == 0) break;
        }
        if (n > count - taken) n = count - taken;
        if (to) memcpy(to + taken, from, n);
        if (d->fd >= 0) d->next += n;
        else d->offset += n;
        taken += n;
    }
    d->handed += taken;
    return taken;
}

// NOTE: stb skips stray bytes between markers only after a segment, never right
// after the start-of-image marker, where libjpeg skips them too. So an empty
// comment segment goes to stb after the file's first two bytes.
constexpr uint8_t empty_comment[] = { 0xFF, 0xFE, 0x00, 0x02 };

int on_read(void* user, char* data, int size) {
    JpegDecoder* d = static_cast<JpegDecoder*>(user);
    uint8_t* to = reinterpret_cast<uint8_t*>(data);
    if (!d->ran_out && !stopped(d)) {
        size_t n = 0;
        if (!d->comment_given && size >= 6) {
            n = take_bytes(d, to, 2);
            if (n < 2) return static_cast<int>(n);
            memcpy(to + n, empty_comment, sizeof empty_comment);
            n += sizeof empty_comment;
            d->comment_given = true;
        }
        n += take_bytes(d, to + n, static_cast<size_t>(size) - n);
        if (n > 0) return static_cast<int>(n);
    }
    d->ran_out = true;
    // Whole pairs only, so that every piece starts with 0xFF (stb asks for 128).
    size_t n = static_cast<size_t>(size) & ~size_t(1);
    if (n > d->filler_left) n = d->filler_left;
    for (size_t i = 0; i < n; i += 2) {
        to[i] = 0xFF;
        to[i + 1] = 0x00;
    }
    d->filler_left -= static_cast<uint32_t>(n);
    return static_cast<int>(n);
}

void on_skip(void* user, int count) {
    JpegDecoder* d = static_cast<JpegDecoder*>(user);
    if (count <= 0 || d->ran_out) return;
    if (take_bytes(d, nullptr, static_cast<size_t>(count)) < static_cast<size_t>(count)) d->ran_out = true;
}

int on_eof(void* user) {
    JpegDecoder* d = static_cast<JpegDecoder*>(user);
    if (d->ran_out || d->handed >= jpeg_max_bytes) return 1;
    return d->fd >= 0 ? !fill_buffer(d) : d->offset == d->size;
}

// Back to the first byte, and stb's context on it.
bool restart_source(JpegDecoder* d) {
    if (d->fd >= 0 && lseek(d->fd, 0, SEEK_SET) != 0) return false;
    d->offset = 0;
    d->buffered = d->next = 0;
    d->handed = 0;
    d->ran_out = false;
    d->comment_given = false;
    d->filler_left = filler_bytes;
    stbi_io_callbacks callbacks = { on_read, on_skip, on_eof };
    stbi__start_callbacks(&d->context, &callbacks, d);
    d->jpeg.s = &d->context;
    return true;
}

// The markers before the first scan, from the file or the memory, against the limits.
bool markers_within_limits(JpegDecoder* d) {
    if (d->fd < 0) return jpeg_memory_within_limits(d->data, d->size);
    MarkerWalk walk;
    start_marker_walk(&walk);
    MarkerVerdict verdict = MarkerVerdict::NeedMore;
    while (verdict == MarkerVerdict::NeedMore && fill_buffer(d)) {
        verdict = walk_markers(&walk, d->buffer + d->next, d->buffered - d->next);
        d->next = d->buffered;
    }
    return verdict == MarkerVerdict::Within;
}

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
    return marker == 0xC4 ? read_huffman_tables(j) : stbi__process_marker(j, marker);
}

// stb's stbi__decode_jpeg_header, reading the tables as above: the markers up
// to the frame header and the frame header, set up for `scan`.
bool read_frame(stbi__jpeg* j, int scan) {
    j->jfif = 0;
    j->app14_color_transform = -1;
    j->marker = STBI__MARKER_none;
    if (!stbi__SOI(stbi__get_marker(j))) return false;
    int m = stbi__get_marker(j);
    while (!stbi__SOF(m)) {
        if (!read_marker(j, m)) return false;
        m = stbi__get_marker(j);
        while (m == STBI__MARKER_none) {  // padding after a segment
            if (stbi__at_eof(j->s)) return false;
            m = stbi__get_marker(j);
        }
    }
    j->progressive = stbi__SOF_progressive(m);
    return stbi__process_frame_header(j, scan);
}

bool read_header(JpegDecoder* d) {
    if (!markers_within_limits(d) || !restart_source(d)) return false;
    stbi__setup_jpeg(&d->jpeg);
    budget_in_use = &d->budget;
    d->budget.left = jpeg_memory_budget;
    const bool ok = read_frame(&d->jpeg, STBI__SCAN_header) && !d->ran_out;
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
    d->fd = fd;
    d->data = data;
    d->size = data ? size : 0;
    picture->decoder = d;
    if (!read_header(d)) {
        close_jpeg(picture);
        return false;
    }
    picture->width = d->context.img_x;
    picture->height = d->context.img_y;
    return true;
}

uint64_t blocks_across(const stbi__jpeg& j, int channel) { return static_cast<uint64_t>(j.img_comp[channel].x + 7) >> 3; }
uint64_t blocks_down(const stbi__jpeg& j, int channel) { return static_cast<uint64_t>(j.img_comp[channel].y + 7) >> 3; }

// Blocks the current scan walks: one channel's blocks, or whole MCUs of several.
uint64_t blocks_in_scan(const stbi__jpeg& j) {
    if (j.scan_n == 1) return blocks_across(j, j.order[0]) * blocks_down(j, j.order[0]);
    uint64_t per_mcu = 0;
    for (int k = 0; k < j.scan_n; k++)
        per_mcu += static_cast<uint64_t>(j.img_comp[j.order[k]].h) * static_cast<uint64_t>(j.img_comp[j.order[k]].v);
    return static_cast<uint64_t>(j.img_mcu_x) * static_cast<uint64_t>(j.img_mcu_y) * per_mcu;
}

// Counts each scan's walk before any of its blocks is decoded.
bool within_walks(JpegDecoder* d) {
    const stbi__jpeg& j = d->jpeg;
    if (d->counted_scans == 0) {
        d->image_blocks = 0;
        for (int i = 0; i < j.s->img_n; i++) d->image_blocks += blocks_across(j, i) * blocks_down(j, i);
    }
    if (++d->counted_scans > max_scans) return false;
    d->walked_blocks += blocks_in_scan(j);
    return d->walked_blocks <= jpeg_max_block_walks * d->image_blocks;
}

// stb's own scan loop (stbi__decode_jpeg_image) with the limits and the stop
// flag looked at before each scan, and the tables read as above: every
// channel's samples decoded whole.
bool decode_scans(JpegDecoder* d) {
    stbi__jpeg* j = &d->jpeg;
    j->restart_interval = 0;
    if (!read_frame(j, STBI__SCAN_load)) return false;
    int m = stbi__get_marker(j);
    while (!stbi__EOI(m)) {
        if (stopped(d) || d->ran_out) return false;
        if (stbi__SOS(m)) {
            if (!stbi__process_scan_header(j) || !within_walks(d) || !stbi__parse_entropy_coded_data(j)) return false;
            if (j->marker == STBI__MARKER_none) {
                // Data after the scan's last block, up to the next marker.
                while (!stbi__at_eof(j->s)) {
                    if (stbi__get8(j->s) == 255) {
                        j->marker = stbi__get8(j->s);
                        break;
                    }
                }
            }
        } else if (stbi__DNL(m)) {
            const int length = stbi__get16be(j->s);
            const stbi__uint32 height = static_cast<stbi__uint32>(stbi__get16be(j->s));
            if (length != 4 || height != j->s->img_y) return false;
        } else if (!read_marker(j, m)) {
            return false;
        }
        m = stbi__get_marker(j);
    }
    if (j->progressive) stbi__jpeg_finish(j);
    return !d->ran_out;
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
            for (int c = 0; c < 3; c++) rgb[3 * x + c] = stbi__blinn_8x8(channel[c][x], channel[3][x]);
    } else {
        j.YCbCr_to_RGB_kernel(rgb, channel[0], channel[1], channel[2], width, 3);
        if (count == 4)  // YCCK
            for (int x = 0; x < width; x++)
                for (int c = 0; c < 3; c++)
                    rgb[3 * x + c] = stbi__blinn_8x8(static_cast<stbi_uc>(255 - rgb[3 * x + c]), channel[3][x]);
    }
}

// stb's upsampling state for each channel, set up as load_jpeg_image sets it;
// the line buffers are the channels' own, freed with them.
bool start_upsampling(stbi__jpeg* j, stbi__resample* channels) {
    for (int k = 0; k < j->s->img_n; k++) {
        stbi__resample* r = &channels[k];
        j->img_comp[k].linebuf = static_cast<stbi_uc*>(stbi__malloc(j->s->img_x + 3));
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
    // Non-blocking, so that a FIFO put in place of a picture cannot stall the game.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    return open_decoder(picture, fd, nullptr, 0);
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
    if (!d || d->decoded || w < 1 || h < 1 || w > jpeg_max_decoded_side || h > jpeg_max_decoded_side ||
        out_stride < w)
        return false;
    d->decoded = true;
    // stb decodes at the picture's own size only.
    if (picture->width > static_cast<uint32_t>(jpeg_max_decoded_side) ||
        picture->height > static_cast<uint32_t>(jpeg_max_decoded_side))
        return false;
    d->stop = stop;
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
    d->stop = nullptr;
    return ok;
}

void close_jpeg(JpegPicture* picture) {
    JpegDecoder* d = picture->decoder;
    if (d) {
        if (d->fd >= 0) close(d->fd);
        free(d);
    }
    *picture = JpegPicture{ nullptr, 0, 0 };
}

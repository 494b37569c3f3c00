// Hostile JPEGs from their marker segments up, with Huffman tables so small that
// a block costs two bits (or a run of a whole scan's blocks a few bytes).
#include "support/jpeg_bombs.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes* b, uint32_t v) {
    b->push_back(static_cast<uint8_t>(v >> 8));
    b->push_back(static_cast<uint8_t>(v));
}

void put_marker(Bytes* b, uint8_t marker) {
    b->push_back(0xFF);
    b->push_back(marker);
}

// One quantisation table of ones: every coefficient counts as it is coded.
void put_quant_table(Bytes* b) {
    put_marker(b, 0xDB);
    put16(b, 2 + 1 + 64);
    b->push_back(0);
    b->insert(b->end(), 64, 1);
}

void put_frame(Bytes* b, uint8_t sof, uint16_t width, uint16_t height, int components) {
    put_marker(b, sof);
    put16(b, 8 + 3 * static_cast<uint32_t>(components));
    b->push_back(8);
    put16(b, height);
    put16(b, width);
    b->push_back(static_cast<uint8_t>(components));
    for (int c = 0; c < components; c++) {
        b->push_back(static_cast<uint8_t>(c + 1));
        b->push_back(0x11);
        b->push_back(0);
    }
}

// A Huffman table (class 0 DC, 1 AC; id 0) of `count` codes of `length` bits
// for the symbols given.
void put_huffman_table(Bytes* b, int table_class, int length, const Bytes& symbols) {
    put_marker(b, 0xC4);
    put16(b, 2 + 1 + 16 + static_cast<uint32_t>(symbols.size()));
    b->push_back(static_cast<uint8_t>(table_class << 4));
    for (int i = 1; i <= 16; i++) b->push_back(i == length ? static_cast<uint8_t>(symbols.size()) : 0);
    b->insert(b->end(), symbols.begin(), symbols.end());
}

// A scan of count components from place first in the frame on.
void put_scan(Bytes* b, int first, int count, int ss, int se) {
    put_marker(b, 0xDA);
    put16(b, 6 + 2 * static_cast<uint32_t>(count));
    b->push_back(static_cast<uint8_t>(count));
    for (int c = first; c < first + count; c++) {
        b->push_back(static_cast<uint8_t>(c + 1));
        b->push_back(0x00);
    }
    b->push_back(static_cast<uint8_t>(ss));
    b->push_back(static_cast<uint8_t>(se));
    b->push_back(0);
}

// Entropy-coded bits, with a 0x00 stuffed after every 0xFF byte.
struct BitWriter {
    Bytes* out;
    uint32_t bits;
    int count;
};

void put_bits(BitWriter* w, uint32_t value, int n) {
    for (int i = n - 1; i >= 0; i--) {
        w->bits = w->bits << 1 | (value >> i & 1);
        if (++w->count == 8) {
            w->out->push_back(static_cast<uint8_t>(w->bits));
            if ((w->bits & 0xFF) == 0xFF) w->out->push_back(0);
            w->bits = 0;
            w->count = 0;
        }
    }
}

// Pads the last byte with one bits, as a scan or restart interval ends.
void flush_bits(BitWriter* w) {
    if (w->count > 0) put_bits(w, 0x7F, 8 - w->count);
}

uint32_t blocks_across(uint16_t side) { return (static_cast<uint32_t>(side) + 7) / 8; }

}  // namespace

std::vector<uint8_t> flat_bomb(const BombShape& shape) {
    const bool arithmetic = shape.coding == BombCoding::Arithmetic;
    Bytes b = { 0xFF, 0xD8 };
    put_quant_table(&b);
    put_frame(&b, arithmetic ? 0xC9 : 0xC0, shape.width, shape.height, shape.components);
    if (!arithmetic) {
        put_huffman_table(&b, 0, 1, { 0x00 });  // DC: the zero difference
        put_huffman_table(&b, 1, 1, { 0x00 });  // AC: end of block
    }
    const uint32_t per_row = blocks_across(shape.width);
    const uint32_t rows = blocks_across(shape.height);
    if (shape.restart_rows) {
        put_marker(&b, 0xDD);
        put16(&b, 4);
        put16(&b, shape.restart_rows * per_row);
    }
    if (shape.scan_per_component && !arithmetic) {
        for (int c = 0; c < shape.components; c++) {
            put_scan(&b, c, 1, 0, 63);
            const uint64_t bits = 2ull * per_row * rows;
            b.insert(b.end(), bits / 8, 0);
            if (bits % 8) b.push_back(static_cast<uint8_t>(0xFF >> (bits % 8)));
        }
        put_marker(&b, 0xD9);
        return b;
    }
    put_scan(&b, 0, shape.components, 0, 63);
    const uint32_t interval_rows = shape.restart_rows ? shape.restart_rows : rows;
    uint32_t marker = 0;
    for (uint32_t row = 0; row < rows; row += interval_rows) {
        if (row > 0) {
            const bool last = row + interval_rows >= rows;
            put_marker(&b, static_cast<uint8_t>(0xD0 + (marker + (last && shape.renumber_last ? 1 : 0)) % 8));
            marker++;
        }
        if (arithmetic) continue;
        const uint32_t interval = (rows - row < interval_rows ? rows - row : interval_rows) * per_row;
        const uint64_t bits = 2ull * interval * static_cast<uint32_t>(shape.components);
        b.insert(b.end(), bits / 8, 0);
        if (bits % 8) b.push_back(static_cast<uint8_t>(0xFF >> (bits % 8)));
    }
    put_marker(&b, 0xD9);
    return b;
}

std::vector<uint8_t> many_scans_bomb(uint16_t width, uint16_t height, int scans) {
    Bytes b = { 0xFF, 0xD8 };
    put_quant_table(&b);
    put_frame(&b, 0xC2, width, height, 1);
    put_huffman_table(&b, 0, 1, { 0x00 });
    // Runs of ends of block: symbol r << 4 stands for 2^r to 2^(r + 1) - 1 blocks.
    Bytes runs;
    for (int r = 0; r <= 14; r++) runs.push_back(static_cast<uint8_t>(r << 4));
    put_huffman_table(&b, 1, 4, runs);
    const uint32_t blocks = blocks_across(width) * blocks_across(height);
    put_scan(&b, 0, 1, 0, 0);
    BitWriter w = { &b, 0, 0 };
    for (uint32_t i = 0; i < blocks; i++) put_bits(&w, 0, 1);
    flush_bits(&w);
    for (int s = 0; s < scans; s++) {
        put_scan(&b, 0, 1, 1, 63);
        for (uint32_t left = blocks; left > 0;) {
            int r = 0;
            while (r < 14 && (2u << r) <= left) r++;
            const uint32_t run = left < (2u << r) - 1 ? left : (2u << r) - 1;
            put_bits(&w, static_cast<uint32_t>(r), 4);
            put_bits(&w, run - (1u << r), r);
            left -= run;
        }
        flush_bits(&w);
    }
    put_marker(&b, 0xD9);
    return b;
}

std::vector<uint8_t> padded_header_jpeg(size_t padding) {
    const Bytes flat = flat_bomb(BombShape{ BombCoding::Huffman, 64, 48, 1, 0, false });
    Bytes b = { 0xFF, 0xD8 };
    // Comment segments of at most 65,535 bytes with their length, none shorter
    // than its marker and length (4 bytes): the last may leave 3 bytes over.
    size_t left = padding;
    while (left >= 4) {
        size_t segment = left < 65537 ? left : 65537;
        if (left - segment > 0 && left - segment < 4) segment -= 4;
        const size_t length = segment - 2;
        b.insert(b.end(), { 0xFF, 0xFE, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF) });
        b.insert(b.end(), segment - 4, 0);
        left -= segment;
    }
    b.insert(b.end(), flat.begin() + 2, flat.end());
    return b;
}

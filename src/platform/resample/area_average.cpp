// The area average with exact integer weights: the horizontal overlaps are listed
// once, so each source row only replays them.
#include "platform/resample/area_average.h"
#include <cstring>

// Source column i covers [i * w, (i + 1) * w) and target column j covers
// [j * sw, (j + 1) * sw) on a common axis of sw * w units (rows likewise with sh
// and h), so every overlap is an exact integer weight and every target pixel's
// weights add up to sw * sh.

// n / divisor, rounded down, as one multiplication by the reciprocal. Exact for
// every n below 256 * divisor when divisor <= 2^28: the reciprocal overshoots
// 2^64 / divisor by less than 1, which moves n * reciprocal / 2^64 by less than
// 256 * divisor / 2^64 <= 1 / divisor, too little to cross a whole number.
static uint32_t divide(uint64_t n, unsigned __int128 reciprocal) {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(n) * reciprocal) >> 64);
}

size_t area_average_bytes(int32_t sw, int32_t w) {
    const size_t max_steps = static_cast<size_t>(sw) + static_cast<size_t>(w);
    const size_t channels = 3 * static_cast<size_t>(w);
    const size_t bytes = channels * sizeof(uint64_t) + max_steps * 3 * sizeof(uint32_t) + channels * sizeof(uint32_t);
    return (bytes + 7) & ~static_cast<size_t>(7);
}

void start_area_average(AreaAverage* a, void* memory, int32_t sw, int32_t sh, int32_t w, int32_t h) {
    const size_t max_steps = static_cast<size_t>(sw) + static_cast<size_t>(w);
    const size_t channels = 3 * static_cast<size_t>(w);
    uint8_t* block = static_cast<uint8_t*>(memory);
    a->sums = reinterpret_cast<uint64_t*>(block);
    a->step_src = reinterpret_cast<int32_t*>(block + channels * sizeof(uint64_t));
    a->step_dst = a->step_src + max_steps;
    a->step_weight = reinterpret_cast<uint32_t*>(a->step_dst + max_steps);
    a->row_sums = a->step_weight + max_steps;
    memset(a->sums, 0, channels * sizeof(uint64_t));
    a->sw = sw;
    a->sh = sh;
    a->w = w;
    a->h = h;
    a->src_row = 0;
    a->dst_row = 0;
    a->pos_y = 0;
    a->divisor = static_cast<uint64_t>(sw) * static_cast<uint64_t>(sh);
    a->reciprocal = static_cast<unsigned __int128>(UINT64_MAX / a->divisor) + 1;

    int32_t i = 0;
    int32_t j = 0;
    int64_t pos = 0;
    int32_t n = 0;
    while (j < w) {
        const int64_t src_end = static_cast<int64_t>(i + 1) * w;
        const int64_t dst_end = static_cast<int64_t>(j + 1) * sw;
        const int64_t end = src_end < dst_end ? src_end : dst_end;
        a->step_src[n] = i;
        a->step_dst[n] = j;
        a->step_weight[n] = static_cast<uint32_t>(end - pos);
        n++;
        pos = end;
        if (end == src_end) i++;
        if (end == dst_end) j++;
    }
    a->steps = n;
}

int32_t seek_area_average(AreaAverage* a, int32_t dst_row) {
    a->dst_row = dst_row;
    a->pos_y = static_cast<int64_t>(dst_row) * a->sh;
    // The source row whose span holds the target row's top edge.
    a->src_row = static_cast<int32_t>(a->pos_y / a->h);
    memset(a->sums, 0, 3 * static_cast<size_t>(a->w) * sizeof(uint64_t));
    return a->src_row;
}

// Bounds: a row sum is at most 255 * sw and a gathered sum at most 255 * sw * sh,
// which sides of at most 65535 and sw * sh of at most 2^28 keep within 32 and
// 64 bits.
void add_area_average_row(AreaAverage* a, const uint8_t* rgb, uint32_t* out, int64_t out_stride) {
    uint32_t* row_sums = a->row_sums;
    memset(row_sums, 0, 3 * static_cast<size_t>(a->w) * sizeof(uint32_t));
    for (int32_t s = 0; s < a->steps; s++) {
        const uint8_t* px = rgb + 3 * static_cast<size_t>(a->step_src[s]);
        uint32_t* sum = row_sums + 3 * static_cast<size_t>(a->step_dst[s]);
        const uint32_t weight = a->step_weight[s];
        sum[0] += px[0] * weight;
        sum[1] += px[1] * weight;
        sum[2] += px[2] * weight;
    }
    const int64_t src_end = static_cast<int64_t>(a->src_row + 1) * a->h;
    const size_t count = 3 * static_cast<size_t>(a->w);
    while (a->dst_row < a->h) {
        const int64_t dst_end = static_cast<int64_t>(a->dst_row + 1) * a->sh;
        const int64_t end = src_end < dst_end ? src_end : dst_end;
        const uint64_t weight = static_cast<uint64_t>(end - a->pos_y);
        for (size_t k = 0; k < count; k++) a->sums[k] += row_sums[k] * weight;
        a->pos_y = end;
        if (end == dst_end) {
            uint32_t* dst = out + a->dst_row * out_stride;
            const uint64_t half = a->divisor / 2;
            for (int32_t x = 0; x < a->w; x++) {
                const uint64_t* s = a->sums + 3 * static_cast<size_t>(x);
                const uint32_t red = divide(s[0] + half, a->reciprocal);
                const uint32_t green = divide(s[1] + half, a->reciprocal);
                const uint32_t blue = divide(s[2] + half, a->reciprocal);
                dst[x] = red << 16 | green << 8 | blue;
            }
            memset(a->sums, 0, count * sizeof(uint64_t));
            a->dst_row++;
        }
        if (end == src_end) break;
    }
    a->src_row++;
}

// Source column i covers [i * w, (i + 1) * w) and target column j covers
// [j * sw, (j + 1) * sw) on a common axis of sw * w units (rows likewise with sh
// and h), so every overlap is an exact integer weight and every target pixel's
// weights add up to sw * sh.
#include "platform/win32/area_average.h"
#include <cstdlib>
#include <cstring>

bool start_area_average(AreaAverage* a, int32_t sw, int32_t sh, int32_t w, int32_t h) {
    memset(a, 0, sizeof *a);
    const size_t max_steps = static_cast<size_t>(sw) + static_cast<size_t>(w);
    const size_t channels = 3 * static_cast<size_t>(w);
    const size_t bytes = channels * sizeof(uint64_t) + max_steps * (2 * sizeof(int32_t) + sizeof(uint32_t)) +
                         channels * sizeof(uint32_t);
    uint8_t* block = static_cast<uint8_t*>(calloc(1, bytes));
    if (!block) return false;
    a->memory = block;
    a->sums = reinterpret_cast<uint64_t*>(block);
    a->step_src = reinterpret_cast<int32_t*>(block + channels * sizeof(uint64_t));
    a->step_dst = a->step_src + max_steps;
    a->step_weight = reinterpret_cast<uint32_t*>(a->step_dst + max_steps);
    a->row_sums = a->step_weight + max_steps;
    a->sw = sw;
    a->sh = sh;
    a->w = w;
    a->h = h;
    int32_t i = 0, j = 0, n = 0;
    int64_t pos = 0;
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
    return true;
}

// Bounds: a row sum is at most 255 * sw and a gathered sum at most 255 * sw * sh,
// within 32 and 64 bits for sides up to 16384.
void add_area_average_row(AreaAverage* a, const uint32_t* row, uint32_t* out, int64_t out_stride) {
    const size_t count = 3 * static_cast<size_t>(a->w);
    memset(a->row_sums, 0, count * sizeof(uint32_t));
    for (int32_t s = 0; s < a->steps; s++) {
        const uint32_t px = row[a->step_src[s]];
        uint32_t* sum = a->row_sums + 3 * static_cast<size_t>(a->step_dst[s]);
        const uint32_t weight = a->step_weight[s];
        sum[0] += (px >> 16 & 0xFFu) * weight;
        sum[1] += (px >> 8 & 0xFFu) * weight;
        sum[2] += (px & 0xFFu) * weight;
    }
    const int64_t src_end = static_cast<int64_t>(a->src_row + 1) * a->h;
    const uint64_t divisor = static_cast<uint64_t>(a->sw) * static_cast<uint64_t>(a->sh);
    while (a->dst_row < a->h) {
        const int64_t dst_end = static_cast<int64_t>(a->dst_row + 1) * a->sh;
        const int64_t end = src_end < dst_end ? src_end : dst_end;
        const uint64_t weight = static_cast<uint64_t>(end - a->pos_y);
        for (size_t k = 0; k < count; k++) a->sums[k] += a->row_sums[k] * weight;
        a->pos_y = end;
        if (end == dst_end) {
            uint32_t* dst = out + a->dst_row * out_stride;
            const uint64_t half = divisor / 2;
            for (int32_t x = 0; x < a->w; x++) {
                const uint64_t* s = a->sums + 3 * static_cast<size_t>(x);
                const uint32_t red = static_cast<uint32_t>((s[0] + half) / divisor);
                const uint32_t green = static_cast<uint32_t>((s[1] + half) / divisor);
                const uint32_t blue = static_cast<uint32_t>((s[2] + half) / divisor);
                dst[x] = red << 16 | green << 8 | blue;
            }
            memset(a->sums, 0, count * sizeof(uint64_t));
            a->dst_row++;
        }
        if (end == src_end) break;
    }
    a->src_row++;
}

void end_area_average(AreaAverage* a) {
    free(a->memory);
    memset(a, 0, sizeof *a);
}

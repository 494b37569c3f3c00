// Area-average resampling of 0x00RRGGBB rows, fed one source row at a time: each
// target pixel is the mean of the source area it covers, weighted by exact integer
// overlaps and rounded to nearest, the same arithmetic as the Linux decoder's.
#pragma once
#include <cstddef>
#include <cstdint>

struct AreaAverage {
    int32_t sw, sh;          // source size
    int32_t w, h;            // target size
    int32_t steps;           // horizontal overlaps, at most sw + w
    int32_t* step_src;       // source column of each overlap
    int32_t* step_dst;       // target column
    uint32_t* step_weight;   // overlap length
    uint32_t* row_sums;      // 3 * w: one source row's weighted sums per target column
    uint64_t* sums;          // 3 * w: the target row being gathered
    int32_t src_row;         // next source row to arrive
    int32_t dst_row;         // target row being gathered; h when done
    int64_t pos_y;           // how far down the row axis the sums reach
    void* memory;            // the one block holding the tables
};

// Sets up sw x sh -> w x h (all 1 to 16384, so every sum fits its type). False when
// the tables cannot be allocated.
bool start_area_average(AreaAverage* a, int32_t sw, int32_t sh, int32_t w, int32_t h);
// Adds source row src_row (sw pixels); writes every target row it completes to
// out + row * out_stride.
void add_area_average_row(AreaAverage* a, const uint32_t* row, uint32_t* out, int64_t out_stride);
void end_area_average(AreaAverage* a);

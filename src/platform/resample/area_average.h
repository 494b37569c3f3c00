// Area-average resampling of decoded RGB rows, shared by every backend's JPEG
// decoder so a picture comes out the same whoever decoded it: each target pixel is
// the rounded mean of the source area it covers. The caller owns the memory.
#pragma once
#include <cstddef>
#include <cstdint>

struct AreaAverage {
    int32_t sw, sh;            // source (decoded) size
    int32_t w, h;              // target size
    int32_t steps;             // horizontal overlaps, at most sw + w
    int32_t* step_src;         // source column of each overlap
    int32_t* step_dst;         // target column
    uint32_t* step_weight;     // overlap length
    uint32_t* row_sums;        // 3 * w: one source row's weighted sums per target column
    uint64_t* sums;            // 3 * w: the target row being gathered
    int32_t src_row;           // next source row to arrive
    int32_t dst_row;           // target row being gathered; h once all are written
    int64_t pos_y;             // how far down the row axis the sums reach
    uint64_t divisor;          // sw * sh
    unsigned __int128 reciprocal;  // floor((2^64 - 1) / divisor) + 1
};

// Bytes of memory (8-byte aligned) the tables of a resampling from sw to w columns take.
size_t area_average_bytes(int32_t sw, int32_t w);
// Sets up sw x sh -> w x h (sides 1 to 65535, sw * sh and w at most 2^28 and
// 16384, so every sum fits its type and every division is exact) in
// memory of area_average_bytes(sw, w) bytes, which must outlive the resampling.
void start_area_average(AreaAverage* a, void* memory, int32_t sw, int32_t sh, int32_t w, int32_t h);
// Starts gathering again at target row dst_row (below h), forgetting any row
// half gathered; returns the source row to add next. So a band of target rows is
// made again from the source rows under it alone, exactly as a whole pass makes it.
int32_t seek_area_average(AreaAverage* a, int32_t dst_row);
// Adds the next source row (sw pixels of R, G, B bytes); writes every target row
// it completes to out + row * out_stride as 0x00RRGGBB words.
void add_area_average_row(AreaAverage* a, const uint8_t* rgb, uint32_t* out, int64_t out_stride);

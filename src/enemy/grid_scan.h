// Tight scans of the occupancy grid for the enemy's hot loops: the same counts
// as free_run and the free-hop test, reading several bytes at a time where the
// cells are contiguous.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include "core/arena.h"

// The word reads below take the lowest address as the lowest byte.
static_assert(std::endian::native == std::endian::little, "grid scans assume a little-endian target");

// Eight consecutive grid cells from p as one word, a byte each.
inline uint64_t load8(const Cell* p) {
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

// Equals free_run(a, x, y, h, cap) for any arguments.
// NOTE: the horizontal word reads may look up to 7 bytes past the last open cell;
// those bytes are still inside the grid because a horizontal run needs 0 < y < H,
// so a whole row lies on either side of it.
inline int32_t scan_run(const Arena& a, int32_t x, int32_t y, Heading h, int32_t cap) {
    int32_t limit;
    if (h == Right || h == Left) {
        if (y <= 0 || y >= a.height || x < 0 || x > a.width) return 0;
        limit = h == Right ? a.width - x - 1 : x - 1;
    } else {
        if (x <= 0 || x >= a.width || y < 0 || y > a.height) return 0;
        limit = h == Down ? a.height - y - 1 : y - 1;
    }
    const int32_t n = cap < limit ? cap : limit;
    if (n <= 0) return 0;
    const Cell* start = a.occupancy + cell_index(a, x, y);
    if (h == Right) {
        for (int32_t i = 0; i < n; i += 8) {
            const uint64_t w = load8(start + 1 + i);
            if (w != 0) {
                const int32_t at = i + std::countr_zero(w) / 8;
                return at < n ? at : n;
            }
        }
        return n;
    }
    if (h == Left) {
        for (int32_t i = 0; i < n; i += 8) {
            // Bytes start-8-i .. start-1-i; the nearest to the start is the highest.
            const uint64_t w = load8(start - 8 - i);
            if (w != 0) {
                const int32_t at = i + std::countl_zero(w) / 8;
                return at < n ? at : n;
            }
        }
        return n;
    }
    const int64_t step = h == Down ? a.stride : -static_cast<int64_t>(a.stride);
    const Cell* cell = start;
    for (int32_t i = 0; i < n; i++) {
        cell += step;
        if (*cell != 0) return i;
    }
    return n;
}

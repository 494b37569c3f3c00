// winmm's joystick shape and its one conversion into the joystick records: hat
// angles in hundredths of a degree clockwise from ahead (any value above 35999
// means centred, as the 65535 that winmm reports does), axes as positions within
// unsigned ranges that may be empty. No system calls here, so it is tested alone.
#pragma once
#include <cstdint>
#include "platform/joystick_device.h"

constexpr uint32_t winmm_caps_haspov = 0x10u;  // JOYCAPS_HASPOV: a hat is present
constexpr uint32_t winmm_hat_last_angle = 35999u;
constexpr uint32_t winmm_hat_centred = 65535u;

// What the conversion keeps of a device's capabilities: its axis ranges.
struct WinmmAxisRanges {
    uint32_t x_min, x_max;
    uint32_t y_min, y_max;
};

// The hat bits of an angle: each direction owns the 90-degree sector centred on it
// (an angle exactly between two directions belongs to the next one clockwise), so
// an angle holds the one bit of its sector; an angle exactly between two directions
// holds both, as an eight-way hat reports its diagonals. Above 35999: none.
uint32_t winmm_hat_bits(uint32_t pov);
// The deflection of a position on a range; 0 when the range is empty (min >= max).
double winmm_axis(uint32_t position, uint32_t minimum, uint32_t maximum);
// Whether an axis of this range can be used: its minimum is below its maximum.
inline bool winmm_axis_usable(uint32_t minimum, uint32_t maximum) { return minimum < maximum; }

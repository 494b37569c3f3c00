// Joystick devices, as a backend provides them: count, capabilities and position
// reads per device number, each able to fail. Game pads count as joysticks (left
// stick as X/Y, d-pad as the hat, south face button as button 1).
#pragma once
#include <cstdint>

// The capability bit that says a hat is present.
constexpr uint32_t joycaps_haspov = 0x10u;
// Hat angles run in hundredths of a degree clockwise from ahead; any value above
// hat_last_angle means centred, and a device reports hat_centred for it.
constexpr uint32_t hat_last_angle = 35999u;
constexpr uint32_t hat_centred = 65535u;
constexpr int32_t joystick_name_bytes = 32;  // 31 characters and the terminating zero
// Hat direction bits as eight-way hats and d-pads report them.
constexpr uint32_t hat_bit_up = 1u, hat_bit_right = 2u, hat_bit_down = 4u, hat_bit_left = 8u;

// The hat angle of a set of direction bits, for devices that report bits; opposite
// bits cancel, none is hat_centred.
constexpr uint32_t hat_angle_from_bits(uint32_t bits) {
    int32_t dx = 0, dy = 0;
    if (bits & hat_bit_right) dx += 1;
    if (bits & hat_bit_left) dx -= 1;
    if (bits & hat_bit_down) dy += 1;
    if (bits & hat_bit_up) dy -= 1;
    // Indexed by (dy + 1) * 3 + (dx + 1): rows up, level, down; columns left, none, right.
    constexpr uint32_t angles[9] = { 31500u, 0u, 4500u, 27000u, hat_centred, 9000u, 22500u, 18000u, 13500u };
    return angles[(dy + 1) * 3 + (dx + 1)];
}

// What a device search learns about one device.
struct JoystickCaps {
    char name[joystick_name_bytes];  // product name, always zero-terminated
    uint32_t button_count;
    uint32_t x_min, x_max;           // an axis is usable only when min < max
    uint32_t y_min, y_max;
    uint32_t caps;                   // joycaps_haspov when a hat is present
};

// One position report: X grows to the right, Y toward the player (down).
struct JoystickReading {
    uint32_t x;
    uint32_t y;
    uint32_t buttons;  // bit 0 is button 1
    uint32_t pov;      // hat angle, or above hat_last_angle when centred
};

// How many device numbers a search should probe (0 when joysticks are unavailable).
// Starts the platform's joystick support on first use and picks up plugged devices.
uint32_t joystick_device_count(void);
// Fills *caps for device number id; false (caps cleared) when it cannot be asked.
bool joystick_capabilities(uint32_t id, JoystickCaps* caps);
// Fills *reading from device number id; false when it is gone or was never asked.
bool joystick_read_position(uint32_t id, JoystickReading* reading);
// Closes every device and stops the platform's joystick support; safe to repeat.
void stop_joysticks(void);

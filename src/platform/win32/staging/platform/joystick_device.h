// Joystick devices for the input poll: a device count, a capabilities query and
// a position read per device number, each able to fail.
#pragma once
#include <cstdint>

// The capability bit that says a hat is present.
constexpr uint32_t joycaps_haspov = 0x10u;
// Hat angles run in hundredths of a degree clockwise from ahead; any value above
// hat_last_angle means centred, and the platform reports hat_centred for it.
constexpr uint32_t hat_last_angle = 35999u;
constexpr uint32_t hat_centred = 65535u;
constexpr int32_t joystick_name_bytes = 32;  // 31 characters and the terminating zero

// What a device search learns about one device.
struct JoystickCaps {
    char szPname[joystick_name_bytes];  // product name, always zero-terminated
    uint32_t wNumButtons;
    uint32_t wXmin, wXmax;              // an axis is usable only when min < max
    uint32_t wYmin, wYmax;
    uint32_t wCaps;                     // joycaps_haspov when a hat is present
};

// One position report: X grows to the right, Y toward the player (down).
struct JoystickReading {
    uint32_t dwXpos;
    uint32_t dwYpos;
    uint32_t dwButtons;  // bit 0 is button 1
    uint32_t dwPOV;      // hat angle, or above hat_last_angle when centred
};

// Hat direction bits as eight-way hats and d-pads report them.
constexpr uint32_t hat_bit_up = 1u, hat_bit_right = 2u, hat_bit_down = 4u, hat_bit_left = 8u;

// How many device numbers a search should probe (0 when joysticks are unavailable).
uint32_t joystick_device_count(void);
// Fills *caps for device number id; false (caps cleared) when it cannot be asked.
bool joystick_capabilities(uint32_t id, JoystickCaps* caps);
// Fills *reading from device number id; false when it is gone or was never asked.
bool joystick_read_position(uint32_t id, JoystickReading* reading);
// Closes every device and stops the platform's joystick support; safe to repeat.
void stop_joysticks(void);

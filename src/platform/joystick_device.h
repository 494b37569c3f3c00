// Joystick devices, as a backend provides them: count, capabilities and position
// reads per device number, each able to fail. Game pads count as joysticks (left
// stick as X/Y, d-pad as the hat, south face button as button 1). Each backend
// turns its system's form into this one once; the input layer applies the dead
// zone and chooses between hat and stick.
#pragma once
#include <cstdint>

constexpr int32_t joystick_name_bytes = 32;  // 31 characters and the terminating zero
// Hat direction bits, as eight-way hats and d-pads report them; a diagonal holds
// two, a hat at rest none.
constexpr uint32_t hat_up = 1u, hat_right = 2u, hat_down = 4u, hat_left = 8u;

// What a device search learns about one device.
struct JoystickCaps {
    char name[joystick_name_bytes];  // product name, always zero-terminated
    uint32_t button_count;
    bool has_x_axis;                 // a stick axis the device reports
    bool has_y_axis;
    bool has_hat;
};

// One position report. The axes are deflections from -1 to +1, 0 at rest: X
// grows to the right, Y toward the player (down); an axis the device lacks reads 0.
// NOTE: doubles, not a fixed integer scale, so that a device whose own range is
// finer or coarser than any such scale keeps every position it can tell apart.
struct JoystickReading {
    double x;
    double y;
    uint32_t buttons;  // bit 0 is button 1
    uint32_t hat;      // hat_* bits held
};

// The deflection of a position on an axis that runs from minimum to maximum
// (minimum < maximum), computed as 2 * (position - minimum) / (maximum - minimum) - 1
// in double precision: -1 at minimum, 0 in the middle, +1 at maximum.
// NOTE: the order of the operations is kept as it is; the choice of a heading
// from two deflections is sensitive to their last bit.
inline double axis_deflection(uint32_t position, uint32_t minimum, uint32_t maximum) {
    const double p = static_cast<double>(position);
    const double lo = static_cast<double>(minimum);
    const double hi = static_cast<double>(maximum);
    return 2.0 * (p - lo) / (hi - lo) - 1.0;
}

// How many device numbers a search should probe (0 when joysticks are unavailable).
// Starts the platform's joystick support on first use and picks up plugged devices.
uint32_t joystick_device_count(void);
// Fills *caps for device number id; false (caps cleared) when it cannot be asked.
bool joystick_capabilities(uint32_t id, JoystickCaps* caps);
// Fills *reading from device number id; false when it is gone or was never asked.
bool joystick_read_position(uint32_t id, JoystickReading* reading);
// Closes every device and stops the platform's joystick support; safe to repeat.
void stop_joysticks(void);

// A gamepad as the Gamepad API reports it, in the joystick records the game reads.
// No browser calls here, so the mapping is tested natively.
#pragma once
#include <cstdint>
#include "platform/joystick_device.h"

// The buttons and axes of the standard mapping that the game uses.
constexpr int32_t pad_south_button = 0;
constexpr int32_t pad_dpad_up = 12, pad_dpad_down = 13, pad_dpad_left = 14, pad_dpad_right = 15;
// Stick positions run over the range of a classic joystick's axes.
constexpr uint32_t pad_axis_max = 65535u;

// One Gamepad object: what a page reads of navigator.getGamepads()[i].
struct GamepadSample {
    const char* id;          // the product as the browser names it
    bool standard_mapping;   // mapping == "standard": the d-pad is buttons 12 to 15
    int32_t axis_count;
    const double* axes;      // -1 to 1; axes 0 and 1 are the left stick
    int32_t button_count;
    const bool* pressed;
};

// The capabilities: the id cut to 31 bytes (never inside a UTF-8 character), the
// buttons, the left stick's axes where the pad has them, a hat where the standard
// mapping gives a d-pad.
JoystickCaps gamepad_capabilities(const GamepadSample& pad);
// The position: the left stick on the axis ranges, button i as bit i (the south
// button is button 1), the d-pad as a hat angle (centred when none is held).
JoystickReading gamepad_reading(const GamepadSample& pad);

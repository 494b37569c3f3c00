// A gamepad as the Gamepad API reports it, in the joystick records the game reads.
// No browser calls here, so the mapping is tested natively.
#pragma once
#include <cstdint>
#include "platform/joystick_device.h"

// The buttons and axes of the standard mapping that the game uses.
constexpr int32_t pad_south_button = 0;
constexpr int32_t pad_dpad_up = 12, pad_dpad_down = 13, pad_dpad_left = 14, pad_dpad_right = 15;
// Stick positions are taken on the steps of a classic joystick's axis, 0 to
// pad_axis_max, so that a pad steers here as it does through SDL.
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
// The step 0 ... pad_axis_max that an axis of the pad is on: -1 ... 1 rounded to the
// nearest, the middle at 32768; an absent or broken value is the middle.
uint32_t gamepad_axis_step(const GamepadSample& pad, int32_t axis);
// The position: the left stick's deflections (from its steps), button i as bit i
// (the south button is button 1), the d-pad as hat bits.
JoystickReading gamepad_reading(const GamepadSample& pad);

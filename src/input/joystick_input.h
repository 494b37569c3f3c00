// The joystick as the game sees it: the process-wide JoystickState, the poll with
// its device search, and the pure mapping of hat bits and stick deflections to
// headings.
#pragma once
#include <cstdint>
#include "core/heading.h"
#include "platform/joystick_device.h"

// A stick axis counts as deflected beyond this (strictly; the edge itself is centred).
constexpr double stick_dead_zone = 0.34;
constexpr uint32_t joystick_retry_ms = 1000u;

// The one joystick record of the process.
struct JoystickState {
    int32_t joystick_id = -1;          // device in use, -1 for none
    uint32_t joystick_buttons = 0;     // button bits of the previous reading
    uint32_t joystick_retry_at = 0;    // ms tick before which no search is made; 0: none made yet
    JoystickCaps joystick_caps = {};   // written by the last search
};

// Fills *reading from the joystick in use, searching for one (at most once per
// joystick_retry_ms of the wrapping tick count now_ticks_ms) when there is none.
// True when the reading is fresh; a device found by a search takes its buttons
// as already seen, so a held button is not a press.
bool poll_joystick(JoystickState& js, JoystickReading* reading, uint32_t now_ticks_ms);

// The heading a set of hat bits points to: opposite bits cancel, a diagonal goes to
// the next direction clockwise; -1 when nothing is left.
Heading hat_heading(uint32_t hat_bits);
// The heading of a stick from its two deflections (an unusable axis is ignored),
// -1 when neither usable axis leaves the dead zone.
Heading stick_choice(bool x_usable, double x, bool y_usable, double y);
// The heading a reading asks for: the hat when there is one and it points
// somewhere, otherwise the stick; -1 for centred.
Heading joystick_direction(const JoystickCaps& caps, const JoystickReading& reading);

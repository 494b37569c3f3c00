// The joystick as the game sees it: the process-wide JoystickState, the poll with
// its device search, and the pure mapping of hat angles and stick positions to
// headings.
#pragma once
#include <cstdint>
#include "core/heading.h"
#include "platform/joystick_device.h"

constexpr uint32_t hat_sector = 9000u;
constexpr uint32_t hat_sector_offset = 4500u;
constexpr Heading hat_headings[4] = { Up, Right, Down, Left };  // by sector, clockwise from the top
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

// The heading a hat angle points to, -1 when the angle means centred.
Heading hat_heading(uint32_t pov);
// Deflection of a usable axis (min < max): -1 at min, 0 in the middle, +1 at max.
double axis_deflection(uint32_t position, uint32_t minimum, uint32_t maximum);
// The heading of a stick from its two deflections (an unusable axis is ignored),
// -1 when neither usable axis leaves the dead zone.
Heading stick_choice(bool x_usable, double x, bool y_usable, double y);
// The heading of a raw stick position within the capability ranges, -1 for centred.
Heading stick_heading_of(const JoystickCaps& caps, uint32_t x, uint32_t y);
// The heading a reading asks for: the hat when there is one and it is not
// centred, otherwise the stick; -1 for centred.
Heading joystick_direction(const JoystickCaps& caps, const JoystickReading& reading);

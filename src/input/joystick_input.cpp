// The joystick poll with its rate-limited device search, and the pure mapping
// from hat angles and stick positions to headings.
#include "input/joystick_input.h"
#include <cmath>
#include "core/heading.h"
#include "platform/joystick_device.h"

bool poll_joystick(JoystickState& js, JoystickReading* reading, uint32_t now_ticks_ms) {
    *reading = JoystickReading{};
    if (js.joystick_id != -1 &&
        joystick_read_position(static_cast<uint32_t>(js.joystick_id), reading))
        return true;

    // A device that stops answering is dropped at once and searched for again
    // under the same limit.
    js.joystick_id = -1;
    // NOTE: a signed difference keeps the comparison right when the tick count wraps.
    if (js.joystick_retry_at != 0 &&
        static_cast<int32_t>(now_ticks_ms - js.joystick_retry_at) < 0)
        return false;
    js.joystick_retry_at = now_ticks_ms + joystick_retry_ms;

    const uint32_t count = joystick_device_count();
    for (uint32_t id = 0; id < count; ++id) {
        if (!joystick_capabilities(id, &js.joystick_caps)) continue;
        *reading = JoystickReading{};
        if (!joystick_read_position(id, reading)) continue;
        js.joystick_id = static_cast<int32_t>(id);
        js.joystick_buttons = reading->buttons;
        return true;
    }
    *reading = JoystickReading{};
    return false;
}

Heading hat_heading(uint32_t pov) {
    if (pov > hat_last_angle) return NoHeading;
    // Each direction owns the 90-degree sector centred on it; the angles exactly
    // between two directions go to the next one clockwise.
    return hat_headings[((pov + hat_sector_offset) / hat_sector) % 4];
}

double axis_deflection(uint32_t position, uint32_t minimum, uint32_t maximum) {
    const double p = static_cast<double>(position);
    const double lo = static_cast<double>(minimum);
    const double hi = static_cast<double>(maximum);
    return 2.0 * (p - lo) / (hi - lo) - 1.0;
}

Heading stick_choice(bool x_usable, double x, bool y_usable, double y) {
    const bool x_deflected = x_usable && std::fabs(x) > stick_dead_zone;
    const bool y_deflected = y_usable && std::fabs(y) > stick_dead_zone;
    // Equal deflections go to the horizontal axis.
    if (x_deflected && (!y_usable || std::fabs(x) >= std::fabs(y))) return x < 0 ? Left : Right;
    if (y_deflected) return y < 0 ? Up : Down;
    return NoHeading;
}

Heading stick_heading_of(const JoystickCaps& caps, uint32_t x, uint32_t y) {
    const bool x_usable = caps.x_min < caps.x_max;
    const bool y_usable = caps.y_min < caps.y_max;
    const double dx = x_usable ? axis_deflection(x, caps.x_min, caps.x_max) : 0.0;
    const double dy = y_usable ? axis_deflection(y, caps.y_min, caps.y_max) : 0.0;
    return stick_choice(x_usable, dx, y_usable, dy);
}

Heading joystick_direction(const JoystickCaps& caps, const JoystickReading& reading) {
    if ((caps.caps & joycaps_haspov) != 0 && reading.pov <= hat_last_angle)
        return hat_heading(reading.pov);
    return stick_heading_of(caps, reading.x, reading.y);
}


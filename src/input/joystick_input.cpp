// The joystick poll with its rate-limited device search, and the pure mapping
// from hat bits and stick deflections to headings.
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

Heading hat_heading(uint32_t hat_bits) {
    int32_t dx = 0, dy = 0;
    if (hat_bits & hat_right) dx += 1;
    if (hat_bits & hat_left) dx -= 1;
    if (hat_bits & hat_down) dy += 1;
    if (hat_bits & hat_up) dy -= 1;
    // Indexed by (dy + 1) * 3 + (dx + 1): rows up, level, down; columns left, none,
    // right. Each diagonal goes to the next direction clockwise.
    constexpr Heading headings[9] = { Up, Up, Right, Left, NoHeading, Right, Left, Down, Down };
    return headings[(dy + 1) * 3 + (dx + 1)];
}

Heading stick_choice(bool x_usable, double x, bool y_usable, double y) {
    const bool x_deflected = x_usable && std::fabs(x) > stick_dead_zone;
    const bool y_deflected = y_usable && std::fabs(y) > stick_dead_zone;
    // Equal deflections go to the horizontal axis.
    if (x_deflected && (!y_usable || std::fabs(x) >= std::fabs(y))) return x < 0 ? Left : Right;
    if (y_deflected) return y < 0 ? Up : Down;
    return NoHeading;
}

Heading joystick_direction(const JoystickCaps& caps, const JoystickReading& reading) {
    if (caps.has_hat) {
        const Heading h = hat_heading(reading.hat);
        if (is_heading(h)) return h;
    }
    return stick_choice(caps.has_x_axis, reading.x, caps.has_y_axis, reading.y);
}

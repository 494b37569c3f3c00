// The Gamepad API's standard mapping as the joystick services report a device.
#include "platform/web/gamepad_mapping.h"
#include <cmath>

namespace {

// Turns one sampled gamepad into the capability and position records. The hat is announced and
// read under the same has_dpad test, so the two records agree. The bound check lets a button the
// pad lacks read as not held.
bool held(const GamepadSample& pad, int32_t button) { return button < pad.button_count && pad.pressed[button]; }

// The d-pad's last button is 15, so at least 16 buttons are needed.
bool has_dpad(const GamepadSample& pad) { return pad.standard_mapping && pad.button_count > pad_dpad_right; }

// The length of the longest start of text of at most limit bytes that ends
// between UTF-8 characters.
int32_t cut_utf8(const char* text, int32_t limit) {
    // If the first byte left out continues a character, the cut moves back to that character's
    // start: with limit 31 and a two-byte character at bytes 30 and 31, n ends at 30.
    int32_t n = 0;
    while (n < limit && text[n] != '\0') n++;
    if (text[n] == '\0') return n;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u) n--;
    return n;
}

}  // namespace

JoystickCaps gamepad_capabilities(const GamepadSample& pad) {
    JoystickCaps caps = {};
    const char* id = pad.id ? pad.id : "";
    const int32_t length = cut_utf8(id, joystick_name_bytes - 1);
    // caps starts zeroed and at most 31 bytes are copied, so the name stays terminated.
    for (int32_t i = 0; i < length; i++) caps.name[i] = id[i];
    caps.button_count = pad.button_count > 0 ? static_cast<uint32_t>(pad.button_count) : 0u;
    caps.has_x_axis = pad.axis_count >= 1;
    caps.has_y_axis = pad.axis_count >= 2;
    caps.has_hat = has_dpad(pad);
    return caps;
}

uint32_t gamepad_axis_step(const GamepadSample& pad, int32_t axis) {
    if (axis >= pad.axis_count) return pad_axis_max / 2 + 1;
    double v = pad.axes[axis];
    // NaN would pass both clamps below, and converting it to an integer is undefined.
    if (std::isnan(v)) v = 0.0;
    if (v < -1.0) v = -1.0;
    if (v > 1.0) v = 1.0;
    // Adding 0.5 before floor rounds to nearest: v = 0 gives 32767.5, hence 32768, the same middle
    // an absent axis returns.
    return static_cast<uint32_t>(std::floor((v + 1.0) * 0.5 * pad_axis_max + 0.5));
}

JoystickReading gamepad_reading(const GamepadSample& pad) {
    JoystickReading r = {};
    r.x = axis_deflection(gamepad_axis_step(pad, 0), 0u, pad_axis_max);
    r.y = axis_deflection(gamepad_axis_step(pad, 1), 0u, pad_axis_max);
    // Buttons past 32 have no bit, and a shift that wide would be undefined.
    for (int32_t i = 0; i < pad.button_count && i < 32; i++)
        if (pad.pressed[i]) r.buttons |= 1u << i;
    if (has_dpad(pad)) {
        if (held(pad, pad_dpad_up)) r.hat |= hat_up;
        if (held(pad, pad_dpad_down)) r.hat |= hat_down;
        if (held(pad, pad_dpad_left)) r.hat |= hat_left;
        if (held(pad, pad_dpad_right)) r.hat |= hat_right;
    }
    return r;
}

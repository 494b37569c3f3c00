// Gamepads through the browser's Gamepad API, in the standard mapping
// (gamepad_mapping.cpp). The browser keeps a slot per pad; an empty slot is a
// device that cannot be asked, so pads come and go as the game searches.
#include "platform/joystick_device.h"
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <cstring>
#include "platform/web/gamepad_mapping.h"
#include "platform/web/web_page.h"

namespace {

// The slot's pad now, or false when the slot is empty.
bool sample(uint32_t id, EmscriptenGamepadEvent* pad, bool* pressed) {
    if (!web_gamepads_available() || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return false;
    if (id >= static_cast<uint32_t>(emscripten_get_num_gamepads())) return false;
    if (emscripten_get_gamepad_status(static_cast<int>(id), pad) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    if (!pad->connected) return false;
    for (int i = 0; i < 64; i++) pressed[i] = i < pad->numButtons && pad->digitalButton[i];
    return true;
}

GamepadSample sample_of(const EmscriptenGamepadEvent& pad, const bool* pressed) {
    return GamepadSample{ pad.id, strcmp(pad.mapping, "standard") == 0, pad.numAxes < 64 ? pad.numAxes : 64, pad.axis,
                          pad.numButtons < 64 ? pad.numButtons : 64, pressed };
}

}  // namespace

uint32_t joystick_device_count(void) {
    if (!web_gamepads_available() || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return 0;
    const int count = emscripten_get_num_gamepads();
    return count > 0 ? static_cast<uint32_t>(count) : 0u;
}

bool joystick_capabilities(uint32_t id, JoystickCaps* caps) {
    *caps = JoystickCaps{};
    EmscriptenGamepadEvent pad;
    bool pressed[64];
    if (!sample(id, &pad, pressed)) return false;
    *caps = gamepad_capabilities(sample_of(pad, pressed));
    return true;
}

bool joystick_read_position(uint32_t id, JoystickReading* reading) {
    EmscriptenGamepadEvent pad;
    bool pressed[64];
    if (!sample(id, &pad, pressed)) return false;
    *reading = gamepad_reading(sample_of(pad, pressed));
    return true;
}

void stop_joysticks(void) {}

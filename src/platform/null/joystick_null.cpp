// Joysticks the tests plug, move and unplug. Like a real backend, a device is read
// only after its capabilities were asked (that opens it), and an unplugged one
// stays gone for its reader until asked again.
#include "platform/joystick_device.h"
#include "platform/null/null_control.h"

namespace {

struct NullJoystick {
    bool plugged;
    bool opened;
    JoystickCaps caps;
    JoystickReading reading;
};

NullJoystick slots[null_joystick_slots] = {};
bool started = false;

}  // namespace

uint32_t joystick_device_count(void) {
    started = true;
    uint32_t count = 0;
    for (uint32_t id = 0; id < null_joystick_slots; id++)
        if (slots[id].plugged) count = id + 1;
    return count;
}

bool joystick_capabilities(uint32_t id, JoystickCaps* caps) {
    *caps = JoystickCaps{};
    if (!started || id >= null_joystick_slots || !slots[id].plugged) return false;
    slots[id].opened = true;
    *caps = slots[id].caps;
    return true;
}

bool joystick_read_position(uint32_t id, JoystickReading* reading) {
    if (!started || id >= null_joystick_slots || !slots[id].opened) return false;
    if (!slots[id].plugged) {
        slots[id].opened = false;
        return false;
    }
    *reading = slots[id].reading;
    return true;
}

void stop_joysticks(void) {
    for (NullJoystick& j : slots) j.opened = false;
    started = false;
}

void null_plug_joystick(uint32_t id, const JoystickCaps& caps) {
    if (id >= null_joystick_slots) return;
    slots[id].plugged = true;
    slots[id].opened = false;
    slots[id].caps = caps;
    slots[id].reading = JoystickReading{};  // at rest
}

void null_unplug_joystick(uint32_t id) {
    if (id < null_joystick_slots) slots[id].plugged = false;
}

void null_move_joystick(uint32_t id, const JoystickReading& reading) {
    if (id < null_joystick_slots) slots[id].reading = reading;
}

bool null_joysticks_started(void) { return started; }

void null_unplug_all_joysticks(void) {
    for (NullJoystick& j : slots) j = NullJoystick{};
    started = false;
}

// Joystick devices over SDL: device numbers are SDL device indices, each opened
// once and kept in a small table; a game pad is read through SDL's controller
// mapping so that any pad steers with its left stick and d-pad.
#include "platform/joystick_device.h"
#include <SDL.h>
#include <cstring>

namespace {

// Device numbers beyond this are never probed, as with the classic sixteen joystick ports.
constexpr int32_t max_devices = 16;

struct OpenDevice {
    SDL_Joystick* joystick;    // null when the slot is closed
    SDL_GameController* pad;   // non-null when opened as a game pad
    SDL_JoystickID instance;
};

// Pad buttons in the order of their bits: the south face button is button 1.
// The d-pad is left out because it is read as the hat.
constexpr SDL_GameControllerButton pad_buttons[] = {
    SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,           SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,       SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,  SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,     SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,     SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

static_assert(SDL_HAT_UP == hat_up && SDL_HAT_RIGHT == hat_right &&
              SDL_HAT_DOWN == hat_down && SDL_HAT_LEFT == hat_left,
              "hat bits are passed through unchanged");

OpenDevice devices[max_devices];
bool started = false;

// SDL axes run -32768..32767: offset onto 0..65535 and taken as a deflection over
// that range, so that a stick reads here as a classic joystick on 0..65535 does.
double axis_of(Sint16 value) {
    return axis_deflection(static_cast<uint32_t>(static_cast<int32_t>(value) + 32768), 0u, 65535u);
}

void close_slot(OpenDevice& d) {
    if (d.pad != nullptr) {
        SDL_GameControllerClose(d.pad);
    } else if (d.joystick != nullptr) {
        SDL_JoystickClose(d.joystick);
    }
    d = OpenDevice{ nullptr, nullptr, -1 };
}

bool ensure_started() {
    if (started && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return true;
    // NOTE: someone shut SDL down under us: its handles are gone, so forget ours unclosed.
    for (OpenDevice& d : devices) d = OpenDevice{ nullptr, nullptr, -1 };
    started = false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    // The game polls; queued joystick events would only pile up unread.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    started = true;
    return true;
}

// Copies at most 31 bytes of a UTF-8 name, never ending inside a character.
void copy_name(char* out, const char* name) {
    memset(out, 0, joystick_name_bytes);
    if (name == nullptr) return;
    size_t n = strlen(name);
    if (n > static_cast<size_t>(joystick_name_bytes - 1)) {
        n = joystick_name_bytes - 1;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0u) == 0x80u) --n;
    }
    memcpy(out, name, n);
}

// The open slot for device number id, or null when there is none.
OpenDevice* slot_of(uint32_t id) {
    if (!started || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    if (id >= static_cast<uint32_t>(max_devices)) return nullptr;
    OpenDevice& d = devices[id];
    return d.joystick != nullptr ? &d : nullptr;
}

uint32_t pad_dpad_bits(SDL_GameController* pad) {
    uint32_t bits = 0;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) bits |= hat_up;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) bits |= hat_right;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) bits |= hat_down;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) bits |= hat_left;
    return bits;
}

void pad_caps(SDL_GameController* pad, JoystickCaps* caps) {
    for (SDL_GameControllerButton b : pad_buttons)
        if (SDL_GameControllerHasButton(pad, b)) ++caps->button_count;
    caps->has_x_axis = SDL_GameControllerHasAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    caps->has_y_axis = SDL_GameControllerHasAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    caps->has_hat = SDL_GameControllerHasButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) ||
                    SDL_GameControllerHasButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ||
                    SDL_GameControllerHasButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) ||
                    SDL_GameControllerHasButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
}

void stick_caps(SDL_Joystick* j, JoystickCaps* caps) {
    const int buttons = SDL_JoystickNumButtons(j);
    caps->button_count = buttons > 0 ? static_cast<uint32_t>(buttons) : 0u;
    const int axes = SDL_JoystickNumAxes(j);
    caps->has_x_axis = axes >= 1;
    caps->has_y_axis = axes >= 2;
    caps->has_hat = SDL_JoystickNumHats(j) >= 1;
}

void read_pad(SDL_GameController* pad, JoystickReading* r) {
    r->x = axis_of(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    r->y = axis_of(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    uint32_t bit = 1u;
    for (SDL_GameControllerButton b : pad_buttons) {
        if (SDL_GameControllerGetButton(pad, b)) r->buttons |= bit;
        bit <<= 1;
    }
    // The controller mapping always gives the d-pad as four buttons, whatever the
    // device reports underneath.
    r->hat = pad_dpad_bits(pad);
}

void read_stick(SDL_Joystick* j, JoystickReading* r) {
    const int axes = SDL_JoystickNumAxes(j);
    r->x = axes >= 1 ? axis_of(SDL_JoystickGetAxis(j, 0)) : 0.0;
    r->y = axes >= 2 ? axis_of(SDL_JoystickGetAxis(j, 1)) : 0.0;
    int buttons = SDL_JoystickNumButtons(j);
    if (buttons > 32) buttons = 32;
    for (int i = 0; i < buttons; ++i)
        if (SDL_JoystickGetButton(j, i)) r->buttons |= 1u << i;
    r->hat = SDL_JoystickNumHats(j) >= 1 ? SDL_JoystickGetHat(j, 0) : 0u;
}

}  // namespace

uint32_t joystick_device_count(void) {
    if (!ensure_started()) return 0;
    SDL_JoystickUpdate();  // picks up devices plugged in since the last look
    const int n = SDL_NumJoysticks();
    if (n <= 0) return 0;
    return static_cast<uint32_t>(n < max_devices ? n : max_devices);
}

bool joystick_capabilities(uint32_t id, JoystickCaps* caps) {
    *caps = JoystickCaps{};
    if (!started || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return false;
    if (id >= static_cast<uint32_t>(max_devices)) return false;
    const int index = static_cast<int>(id);
    if (index >= SDL_NumJoysticks()) return false;
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    if (instance < 0) return false;

    // Device numbers shift as devices come and go: a slot that holds another
    // device, or one that has gone, is closed before this number is opened.
    OpenDevice& d = devices[id];
    if (d.joystick != nullptr && (d.instance != instance || !SDL_JoystickGetAttached(d.joystick)))
        close_slot(d);
    if (d.joystick == nullptr) {
        if (SDL_IsGameController(index)) {
            d.pad = SDL_GameControllerOpen(index);
            if (d.pad != nullptr) d.joystick = SDL_GameControllerGetJoystick(d.pad);
            if (d.joystick == nullptr) close_slot(d);
        }
        if (d.joystick == nullptr) d.joystick = SDL_JoystickOpen(index);
        if (d.joystick == nullptr) {
            close_slot(d);
            return false;
        }
        d.instance = instance;
    }

    if (d.pad != nullptr) {
        copy_name(caps->name, SDL_GameControllerName(d.pad));
        pad_caps(d.pad, caps);
    } else {
        copy_name(caps->name, SDL_JoystickName(d.joystick));
        stick_caps(d.joystick, caps);
    }
    return true;
}

bool joystick_read_position(uint32_t id, JoystickReading* reading) {
    OpenDevice* d = slot_of(id);
    if (d == nullptr) return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(d->joystick)) {
        close_slot(*d);
        return false;
    }
    if (d->pad != nullptr) {
        read_pad(d->pad, reading);
    } else {
        read_stick(d->joystick, reading);
    }
    return true;
}

void stop_joysticks(void) {
    if (!started) return;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        for (OpenDevice& d : devices) close_slot(d);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    for (OpenDevice& d : devices) d = OpenDevice{ nullptr, nullptr, -1 };
    started = false;
}

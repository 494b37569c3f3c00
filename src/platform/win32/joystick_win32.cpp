// Joystick devices over winmm: device numbers are winmm's joystick ids, read
// afresh on every call, so a pad plugged in later shows up on the next search.
// winmm's shape (joystick_winmm.h) goes no further than this file.
#include "platform/joystick_device.h"
#include <windows.h>
#include <mmsystem.h>
#include <cstring>
#include "platform/win32/joystick_winmm.h"

static_assert(JOYCAPS_HASPOV == winmm_caps_haspov, "the capability bit as winmm defines it");

namespace {

// winmm's own limit on joystick ids.
constexpr uint32_t max_devices = 16;
// The axis ranges of each device as its last capabilities query gave them: a
// position means something only on them.
WinmmAxisRanges ranges[max_devices] = {};
bool ranges_known[max_devices] = {};

bool ask_capabilities(uint32_t id, JOYCAPSA* c) { return joyGetDevCapsA(id, c, sizeof *c) == JOYERR_NOERROR; }

WinmmAxisRanges ranges_of(const JOYCAPSA& c) { return WinmmAxisRanges{ c.wXmin, c.wXmax, c.wYmin, c.wYmax }; }

}  // namespace

uint32_t joystick_device_count(void) { return joyGetNumDevs(); }

bool joystick_capabilities(uint32_t id, JoystickCaps* caps) {
    memset(caps, 0, sizeof *caps);
    JOYCAPSA c;
    if (!ask_capabilities(id, &c)) return false;
    static_assert(sizeof c.szPname == joystick_name_bytes, "product names are cut as winmm cuts them");
    memcpy(caps->name, c.szPname, joystick_name_bytes);
    caps->name[joystick_name_bytes - 1] = '\0';
    caps->button_count = c.wNumButtons;
    caps->has_x_axis = winmm_axis_usable(c.wXmin, c.wXmax);
    caps->has_y_axis = winmm_axis_usable(c.wYmin, c.wYmax);
    caps->has_hat = (c.wCaps & JOYCAPS_HASPOV) != 0;
    if (id < max_devices) {
        ranges[id] = ranges_of(c);
        ranges_known[id] = true;
    }
    return true;
}

bool joystick_read_position(uint32_t id, JoystickReading* reading) {
    WinmmAxisRanges r = {};
    if (id < max_devices && ranges_known[id]) {
        r = ranges[id];
    } else {
        // Never asked (or beyond the table): the ranges are asked for this read alone.
        JOYCAPSA c;
        if (!ask_capabilities(id, &c)) return false;
        r = ranges_of(c);
    }
    JOYINFOEX info;
    memset(&info, 0, sizeof info);
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    if (joyGetPosEx(id, &info) != JOYERR_NOERROR) return false;
    reading->x = winmm_axis(info.dwXpos, r.x_min, r.x_max);
    reading->y = winmm_axis(info.dwYpos, r.y_min, r.y_max);
    reading->buttons = info.dwButtons;
    reading->hat = winmm_hat_bits(info.dwPOV);
    return true;
}

// winmm keeps nothing open between calls; the ranges are asked again at the next search.
void stop_joysticks(void) {
    for (bool& known : ranges_known) known = false;
}

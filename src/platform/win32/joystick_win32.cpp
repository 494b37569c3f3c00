// Joystick devices over winmm: device numbers are winmm's joystick ids, read
// afresh on every call, so a pad plugged in later shows up on the next search.
#include "platform/joystick_device.h"
#include <windows.h>
#include <mmsystem.h>
#include <cstring>

static_assert(JOYCAPS_HASPOV == joycaps_haspov, "the capability bit is passed through unchanged");

uint32_t joystick_device_count(void) { return joyGetNumDevs(); }

bool joystick_capabilities(uint32_t id, JoystickCaps* caps) {
    memset(caps, 0, sizeof *caps);
    JOYCAPSA c;
    if (joyGetDevCapsA(id, &c, sizeof c) != JOYERR_NOERROR) return false;
    static_assert(sizeof c.szPname == joystick_name_bytes, "product names are cut as winmm cuts them");
    memcpy(caps->name, c.szPname, joystick_name_bytes);
    caps->name[joystick_name_bytes - 1] = '\0';
    caps->button_count = c.wNumButtons;
    caps->x_min = c.wXmin;
    caps->x_max = c.wXmax;
    caps->y_min = c.wYmin;
    caps->y_max = c.wYmax;
    caps->caps = c.wCaps & JOYCAPS_HASPOV;
    return true;
}

bool joystick_read_position(uint32_t id, JoystickReading* reading) {
    JOYINFOEX info;
    memset(&info, 0, sizeof info);
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    if (joyGetPosEx(id, &info) != JOYERR_NOERROR) return false;
    reading->x = info.dwXpos;
    reading->y = info.dwYpos;
    reading->buttons = info.dwButtons;
    reading->pov = info.dwPOV > hat_last_angle ? hat_centred : info.dwPOV;
    return true;
}

// winmm keeps nothing open between calls.
void stop_joysticks(void) {}

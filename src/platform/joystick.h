// Joystick devices for the input poll: a device count, a capabilities query and
// a position read per device number, each able to fail. Game pads count as
// joysticks: left stick as X/Y, d-pad as the hat, south face button as button 1.
#pragma once
#include <cstdint>
#include "input/joystick.h"

// How many device numbers a search should probe (0 when joysticks are unavailable).
// Starts the platform's joystick support on first use and picks up plugged devices.
uint32_t joystick_device_count(void);
// Fills *caps for device number id; false (caps cleared) when it cannot be asked.
bool joystick_capabilities(uint32_t id, JoystickCaps* caps);
// Fills *reading from device number id; false when it is gone or was never asked.
bool joystick_read_position(uint32_t id, JoystickReading* reading);
// Closes every device and stops the platform's joystick support; safe to repeat.
void stop_joysticks(void);

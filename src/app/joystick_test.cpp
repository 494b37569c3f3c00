// The --joystick-test mode: one poll in a fresh state, so it searches at once.
#include "app/joystick_test.h"
#include <cstdio>
#include "input/joystick_input.h"
#include "platform/clock.h"
#include "platform/joystick_device.h"

int run_joystick_test(void) {
    JoystickState js;
    JoystickReading reading;
    const bool found = poll_joystick(js, &reading, tick_count_ms());
    if (found) {
        printf("%s: %u buttons\n", js.joystick_caps.name,
               static_cast<unsigned>(js.joystick_caps.button_count));
        fflush(stdout);
    }
    stop_joysticks();
    return found ? 0 : 1;
}

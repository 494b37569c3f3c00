// Process start-up without a system: there is a display only when a test has
// connected one, so a program refuses as it would on a machine without one.
#include "platform/platform.h"
#include "platform/null/null_control.h"
#include "platform/null/null_display.h"

static bool started = false;

bool start_platform(const char** reason) {
    if (!null_display_connected()) {
        *reason = "no display (the null platform has none)";
        return false;
    }
    started = true;
    return true;
}

void stop_platform(void) { started = false; }

bool null_platform_started(void) { return started; }

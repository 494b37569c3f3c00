// Process start-up without a system: there is a display only when a test has
// connected one, so a program refuses as it would on a machine without one.
#include "platform/platform.h"
#include <cstdio>
#include "platform/null/null_control.h"
#include "platform/null/null_display.h"

static bool started = false;

bool start_platform(char* reason, size_t capacity) {
    if (!null_display_connected()) {
        snprintf(reason, capacity, "no display (the null platform has none)");
        return false;
    }
    started = true;
    return true;
}

void stop_platform(void) { started = false; }

bool null_platform_started(void) { return started; }

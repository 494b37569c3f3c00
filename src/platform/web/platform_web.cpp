// Process start-up in a page: the page is the display, always there.
#include "platform/platform.h"

bool start_platform(char*, size_t) { return true; }

void stop_platform(void) {}

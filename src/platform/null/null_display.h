// Inside the null backend: whether a test has connected a display.
#pragma once

bool null_display_connected(void);

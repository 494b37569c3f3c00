// The --joystick-test mode: reports the first joystick found, or that there is none.
#pragma once

// Polls once; prints "<name>: <n> buttons" and returns 0, or returns 1 and prints
// nothing. (Whether standard output took the line is the entry point's to check.)
int run_joystick_test(void);

// What the entry point asks of the system: standard streams fit for the one-line
// messages, and the name the program is started by. A backend provides both.
#pragma once

// Makes standard output and error reach whoever started the program, where the
// system does not do so by itself (a windowed Windows program starts without them).
void prepare_standard_streams(void);
// The command the game is started by here, as the packages install it
// ("wimbo-dash", "WimboDash.exe"), for the texts that tell how to start it.
const char* program_command_name(void);

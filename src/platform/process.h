// What the entry point asks of the system: standard streams fit for the one-line
// messages, and the name the program is started by. A backend provides both.
#pragma once

// The first thing the entry point does: makes standard output and error reach
// whoever started the program, where the system does not do so by itself (a
// windowed Windows program starts without them), and opens the standard streams
// the process was started without on the null device. Otherwise the next file or
// connection opened takes their place, and the first line a library writes to
// standard error lands in the middle of it.
void prepare_standard_streams(void);
// The command the game is started by here, as the packages install it
// ("wimbo-dash", "WimboDash.exe"), for the texts that tell how to start it.
const char* program_command_name(void);
// How a player starts the game at stage 12 here, for the refusal's text
// ("wimbo-dash --stage=12"; on a page, how its address is written).
const char* stage_12_command(void);

// What the entry point asks of the system: standard streams fit for the one-line
// messages, and the name the program is started by. A backend provides both.
#pragma once
#include <atomic>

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
// From now on a request of the system to end the process (SIGTERM, SIGINT, where
// the system has them) sets the flag termination_request points to, and ends the
// process no longer by itself: the game's loop ends as for a closed window (where
// the backend's loop blocks in the program), and the long start-up work (the picture scan, the first picture's decode) looks at
// the flag and stops. A request the process was started to ignore stays ignored.
void watch_for_termination(void);
// The flag a request to end sets, for the work that looks at it as it goes;
// always false where this system cannot ask a program to end while it works.
const std::atomic<bool>* termination_request(void);
bool termination_requested(void);

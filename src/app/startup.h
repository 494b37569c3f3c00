// The run modes behind the command line.
#pragma once

// Runs the mode that the argument text chooses and returns the process exit code.
int run_mode(const char* text);

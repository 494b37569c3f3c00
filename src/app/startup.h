// The run modes behind the command line.
#pragma once

// Runs the mode that the argument text chooses and returns the process exit code.
// program: the name the user starts the game by on this system, for the texts
// that tell how to start it ("wimbo-dash", "WimboDash.exe").
int run_mode(const char* text, const char* program);

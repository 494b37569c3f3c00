// The run modes behind the command line, and the record the program keeps from
// start-up to its end.
#pragma once
#include "app/game.h"
#include "core/arena.h"
#include "core/match.h"
#include "sound/sound.h"

// Everything the program owns from start-up to its end. It outlives any one call:
// the game's window may go on after run_program returns, its system calling the
// handlers, so the entry point takes the record once and gives it back only when
// the program has ended.
struct Program {
    Match match;
    Arena arena;
    SoundBank sounds;  // played sounds read it while the game goes on
    WindowOwner game;  // the game mode's records
    int exit_code;     // the process's, once the program has ended
};

// Runs the mode that the argument text chooses on a fresh record. True when the
// program has ended by the return, exit_code then being the process's; false when
// the game's window goes on after the return and ends the program when it closes.
// program_name: the name the user starts the game by on this system, for the
// texts that tell how to start it ("wimbo-dash", "WimboDash.exe").
bool run_program(Program* p, const char* text, const char* program_name);

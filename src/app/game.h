// The game mode: the window, its surfaces and the 10 ms tick loop.
#pragma once
#include "core/arena.h"
#include "core/match.h"
#include "platform/display.h"

struct SoundBank;

// Runs the game on an arena already sized from the monitor, and returns the
// process exit code: 0 when the player closed the window, 1 when the platform
// refused something the game cannot do without (with one line on standard error
// naming program). The arena stays the caller's.
int run_game(Arena& arena, Match& match, SoundBank* bank, const MonitorInfo& monitor, const char* program);

// The --audio-test mode: proves that the audio device accepts each of the three
// sound effects, with no window and no arena.
#pragma once

struct SoundBank;

// Synthesises and starts each effect in turn (RunningLoop, WinJingle, LoseJingle),
// stopping each at once; returns 0 when all three were accepted, else the position
// 1, 2 or 3 of the first refused one, with one line on standard error naming it
// (and program). The bank must outlive the program: the output reads it on its own.
int run_audio_test(const char* program, SoundBank* bank);

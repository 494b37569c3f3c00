// The command line: the argument text, the run mode it chooses and the starting
// stage of the game.
#pragma once
#include <cstddef>
#include <cstdint>

enum RunMode { AudioTestMode, JoystickTestMode, SelfTestMode, GameMode };

constexpr const char* invalid_stage_caption = "Wimbo Dash - invalid starting stage";
constexpr const char* invalid_stage_text = "Use WimboDash.exe --stage=12 to start at stage 12.";

// Joins argv[1..argc-1] with single blanks into text (at most capacity - 1
// bytes, always terminated). False when the arguments do not fit.
bool join_arguments(int argc, char** argv, char* text, size_t capacity);
// The mode chosen by the first word of the text (at most 31 characters of it).
RunMode choose_mode(const char* text);
// 1 when the text holds no stage, the stage 1..12101 it names, 0 when rejected.
int32_t parse_start_stage(const char* text);

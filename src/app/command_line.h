// The command line: the argument text, the run mode it chooses and the starting
// stage of the game, and the texts that answer it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum RunMode { AudioTestMode, JoystickTestMode, SelfTestMode, GameMode, HelpMode, VersionMode };

constexpr const char* invalid_stage_caption = "Wimbo Dash - invalid starting stage";

// Joins argv[1..argc-1] with single blanks into text (at most capacity - 1
// bytes, always terminated). False when the arguments do not fit.
bool join_arguments(int argc, char** argv, char* text, size_t capacity);
// The mode chosen by the first word of the text (at most 31 characters of it).
RunMode choose_mode(const char* text);
// 1 when the text holds no stage, the stage 1..12101 it names, 0 when rejected.
int32_t parse_start_stage(const char* text);
// The error text for a rejected stage, with the way to start at stage 12 here
// ("WimboDash.exe --stage=12"). False when it does not fit (it is cut).
bool format_invalid_stage_text(const char* stage_12_command, char* text, size_t capacity);
// The answers to --help (the part every system shares: where pictures go is the
// platform's to say) and --version.
void print_usage(FILE* out, const char* program);
void print_version(FILE* out, const char* program);

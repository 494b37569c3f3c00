// Command-line options of the lab's match commands (sim, shot).
#pragma once
#include <cstdint>
#include <cstdio>
#include "core/heading.h"

struct Turn {
    uint32_t step;
    Heading heading;  // checked: one of the four
};

// The largest monitor a match is played on. The game draws its window at most
// 16384 pixels a side (both backends), and on a larger monitor than this the
// window's layout (the arena plus its frame of panels) would be wider or taller.
constexpr int32_t lab_largest_monitor_width = 23342;
constexpr int32_t lab_largest_monitor_height = 23071;
// A turns file's longest line (its newline not counted) and most lines: a file
// that never ends a line, or never ends, is refused at these.
constexpr int32_t turns_line_bytes = 254;
constexpr int32_t turns_most_lines = 1 << 24;

struct SimOptions {
    int32_t monitor_width, monitor_height;
    int32_t stage;
    bool has_seed;
    uint32_t seed;
    bool has_rng;
    uint32_t rng;
    uint32_t steps;
    const char* turns_path;  // null: the player never turns
    bool keep_going;         // --continue through won, lost and drawn stages
    bool summary;
    const char* out_path;    // shot only
    const char* images_path; // shot only: a folder of stage pictures
    bool ready;              // shot only: the starting stage laid out, not started
    bool pause;              // shot only: a match still running at the end is paused
};

struct TurnList {
    Turn* turns;  // by step; turns of one step in file order
    int32_t count;
};

// A command's option: its name, whether a value follows it, and what that value may be.
struct OptionRule {
    const char* name;
    bool takes_value;
    const char* wants;
};

// Reads the option at argv[*i] against a command's rules (count of them; given,
// one flag per rule, says which came before): its rule's index, *value the
// value after it (null for an option without one) and *i moved past that. An
// option unknown to the command, given twice or missing its value gets one line
// saying so and what is accepted written to err, and -1.
int32_t scan_option(const char* command, const OptionRule* rules, int32_t count, bool* given, int argc, char** argv,
                    int* i, const char** value, FILE* err);
// The line for a value the option does not accept.
void print_bad_value(FILE* err, const OptionRule& rule, const char* value);

// Parses argv[first..argc-1]. allow_out: accept shot's --out FILE, --images DIR,
// --ready and --pause. On a bad, unknown, missing or repeated option writes one
// line saying what is wrong and what is accepted to err and returns false.
bool parse_sim_options(int argc, char** argv, int first, bool allow_out, SimOptions* o, FILE* err);
// Reads a turns file: lines "STEP HEADING", blank lines and '#' comments
// ignored; HEADING is 0-3 or Right/Down/Left/Up. A folder, a read error, a NUL
// byte, a line longer than turns_line_bytes and more than turns_most_lines
// lines are refused. On failure writes one line naming the file (and the line,
// once one is read) to err and returns false, holding nothing.
bool read_turns_file(const char* path, TurnList* list, FILE* err);
void free_turns(TurnList* list);
// Parses a whole unsigned decimal number no larger than max.
bool parse_unsigned(const char* text, uint64_t max, uint64_t* value);

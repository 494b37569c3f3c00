// Command-line options of the lab's match commands (sim, shot).
#pragma once
#include <cstdint>
#include <cstdio>

struct Turn {
    uint32_t step;
    int32_t heading;
};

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

// Parses argv[first..argc-1]. allow_out: accept shot's --out FILE, --images DIR,
// --ready and --pause. On a bad
// option writes the reason to err and returns false.
bool parse_sim_options(int argc, char** argv, int first, bool allow_out, SimOptions* o, FILE* err);
// Reads a turns file: lines "STEP HEADING", blank lines and '#' comments
// ignored; HEADING is 0-3 or Right/Down/Left/Up. On failure writes a message
// naming the line to err and returns false.
bool read_turns_file(const char* path, TurnList* list, FILE* err);
void free_turns(TurnList* list);
// Parses a whole unsigned decimal number no larger than max.
bool parse_unsigned(const char* text, uint64_t max, uint64_t* value);

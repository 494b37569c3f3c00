// Command-line options of the lab's soak.
#pragma once
#include <cstdint>
#include <cstdio>

struct SoakOptions {
    double seconds;    // 0: no time limit
    uint64_t matches;  // 0: no match limit
    bool has_seed;
    uint64_t seed;
};

// Parses argv[first..argc-1]: a time (--minutes or --seconds), --matches or both,
// and --seed. On a bad, unknown, missing or repeated option writes one line
// saying what is wrong and what is accepted to err and returns false.
bool parse_soak_options(int argc, char** argv, int first, SoakOptions* o, FILE* err);

// Standard output that must reach its reader: a full disk, a file size limit or a
// closed pipe makes the program fail with the reason, never report success over
// lines that were lost.
#pragma once
#include <cstdio>

// The first failed write to a stream, kept with its reason: by the end of the
// program the C library's errno has long moved on.
struct OutputCheck {
    FILE* stream;
    int error;    // errno as the first failure left it, 0 when it gave none
    bool failed;
};

// A check on stream, with nothing failed yet.
OutputCheck check_output(FILE* stream);
// Notes a failure of the writes made so far; true while every one went through.
bool output_still_good(OutputCheck* c);
// The final flush and close of standard output (c's stream). True when every write
// went through; otherwise writes "PROGRAM: cannot write standard output: REASON"
// to standard error and returns false.
bool finish_standard_output(OutputCheck* c, const char* program);

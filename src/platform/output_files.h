// Output files replaced whole: the bytes go to a new file beside the target,
// which takes the target's name only once it is complete, so that a failed write
// leaves the old file as it was and no part of the new one. Paths are as the C
// library's fopen takes them. Reasons are the system's own words, one line.
#pragma once
#include <cstddef>

// Creates a new empty file in target's folder, named after target with a suffix
// no other file has, and puts its path into temporary (capacity bytes). False,
// with the reason in reason (reason_size bytes), when none can be made.
bool create_file_beside(const char* target, char* temporary, size_t capacity, char* reason, size_t reason_size);
// Gives the file at from the name to in one step, replacing a file of that name
// (and keeping that file's permissions where the system has them). False, with
// the reason, when it cannot; from is left as it was then.
bool replace_file(const char* from, const char* to, char* reason, size_t reason_size);

// The lab's output files (pictures, sounds), written whole or not at all: the
// bytes go to a new file beside the target that replaces it only when complete
// (platform/output_files.h). A device or pipe named as the target has no old
// file to keep and no folder to put one beside: it is written in place.
#pragma once
#include <cstddef>

struct LabOutput {
    const char* target;
    bool in_place;
    char temporary[4096 + 64];
};

// Decides where target's bytes go and makes the new file for them. False, with
// the reason, when target is a folder or no file can be made beside it.
bool begin_lab_output(LabOutput* out, const char* target, char* reason, size_t reason_size);
// Where the bytes are to be written now.
const char* lab_output_path(const LabOutput& out);
// After the bytes: when they were all written the new file takes target's name,
// otherwise it is removed. False, with the reason, when it could not take it.
bool end_lab_output(LabOutput* out, bool written, char* reason, size_t reason_size);
// Writes size bytes to target whole. False, with the reason, when any part failed.
bool write_lab_file(const char* target, const void* bytes, size_t size, char* reason, size_t reason_size);
// The reason the C library gave for the failed call just made, or fallback when
// it gave none (a write refused before any call).
void c_library_reason(int error, const char* fallback, char* reason, size_t reason_size);

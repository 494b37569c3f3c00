// Output files written whole: a new file beside the target, renamed over it.
#include "lab/lab_output.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include "platform/output_files.h"

bool begin_lab_output(LabOutput* out, const char* target, char* reason, size_t reason_size) {
    out->target = target;
    out->in_place = false;
    out->temporary[0] = '\0';
    std::error_code unknown;
    const std::filesystem::file_status kind = std::filesystem::status(target, unknown);
    if (std::filesystem::is_directory(kind)) {
        snprintf(reason, reason_size, "it is a folder");
        return false;
    }
    // A missing file, or one whose kind cannot be told, gets a new file beside it.
    if (std::filesystem::exists(kind) && !std::filesystem::is_regular_file(kind)) {
        out->in_place = true;
        return true;
    }
    return create_file_beside(target, out->temporary, sizeof out->temporary, reason, reason_size);
}

const char* lab_output_path(const LabOutput& out) { return out.in_place ? out.target : out.temporary; }

bool end_lab_output(LabOutput* out, bool written, char* reason, size_t reason_size) {
    if (out->in_place) return written;
    const bool replaced = written && replace_file(out->temporary, out->target, reason, reason_size);
    if (!replaced) remove(out->temporary);
    out->temporary[0] = '\0';
    return replaced;
}

void c_library_reason(int error, const char* fallback, char* reason, size_t reason_size) {
    snprintf(reason, reason_size, "%s", error != 0 ? strerror(error) : fallback);
}

bool write_lab_file(const char* target, const void* bytes, size_t size, char* reason, size_t reason_size) {
    LabOutput out;
    if (!begin_lab_output(&out, target, reason, reason_size)) return false;
    errno = 0;
    FILE* f = fopen(lab_output_path(out), "wb");
    bool written = f && fwrite(bytes, 1, size, f) == size;
    // A full disk may show only when the buffer goes out at the close.
    if (f && fclose(f) != 0) written = false;
    if (!written) c_library_reason(errno, "the write failed", reason, reason_size);
    return end_lab_output(&out, written, reason, reason_size);
}

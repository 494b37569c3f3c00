// Output files replaced whole over kernel32: an exclusive create beside the
// target, then MoveFileEx, which may replace an existing file (rename may not).
// The narrow (ANSI) calls, as the C library's fopen takes the same paths.
#include "platform/output_files.h"
#include <windows.h>
#include <cstdio>

static bool refuse(DWORD error, char* reason, size_t reason_size) {
    if (reason_size == 0) return false;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                   reason, static_cast<DWORD>(reason_size), nullptr);
    if (n == 0) {
        snprintf(reason, reason_size, "system error %lu", static_cast<unsigned long>(error));
        return false;
    }
    // The system's text ends in a full stop and a line break.
    size_t end = n < reason_size ? n : reason_size - 1;
    while (end > 0 && (reason[end - 1] == '\r' || reason[end - 1] == '\n' || reason[end - 1] == ' ' ||
                       reason[end - 1] == '.'))
        end--;
    reason[end] = '\0';
    return false;
}

bool create_file_beside(const char* target, char* temporary, size_t capacity, char* reason, size_t reason_size) {
    // The process number keeps two programs apart, the count a name left behind.
    for (unsigned n = 0; n < 1000; n++) {
        const int length = snprintf(temporary, capacity, "%s.%lu-%u.part", target,
                                    static_cast<unsigned long>(GetCurrentProcessId()), n);
        if (length < 0 || static_cast<size_t>(length) >= capacity) return refuse(ERROR_FILENAME_EXCED_RANGE, reason, reason_size);
        HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return refuse(error, reason, reason_size);
    }
    return refuse(ERROR_FILE_EXISTS, reason, reason_size);
}

bool replace_file(const char* from, const char* to, char* reason, size_t reason_size) {
    if (!MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return refuse(GetLastError(), reason, reason_size);
    return true;
}

// UTF-8 <-> UTF-16 over the system's own converter, which refuses malformed text
// instead of guessing (MB_ERR_INVALID_CHARS, WC_ERR_INVALID_CHARS).
#include "platform/win32/wide_text.h"
#include <windows.h>
#include <climits>

// Each conversion is a single system call that writes straight into the caller's buffer and fails
// rather than truncates.
bool utf8_to_wide_path(const char* text, wchar_t* out, size_t capacity) {
    // Given capacity 0 the converter would only return the size needed, a positive n with nothing
    // written to out.
    if (capacity == 0 || capacity > INT_MAX) return false;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out, static_cast<int>(capacity));
    if (n <= 0) return false;
    for (int i = 0; i < n; i++)
        if (out[i] == L'/') out[i] = L'\\';
    return true;
}

bool wide_to_utf8(const wchar_t* text, char* out, size_t capacity) {
    if (capacity == 0 || capacity > INT_MAX) return false;
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out, static_cast<int>(capacity),
                                      nullptr, nullptr);
    // Empty text still gives 1, for its terminator, so 0 can only mean failure.
    return n > 0;
}

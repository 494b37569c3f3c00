// UTF-8 names and paths of the game to the UTF-16 ones of the Windows API and
// back; used only inside the Windows backend.
#pragma once
#include <cstddef>

// Converts zero-terminated UTF-8 into out (capacity in wide characters, terminator
// included). Forward slashes become backslashes, so the game's '/'-joined paths name
// the same files. False when the text is not UTF-8 or does not fit.
bool utf8_to_wide_path(const char* text, wchar_t* out, size_t capacity);
// Converts zero-terminated UTF-16 into UTF-8 in out (capacity in bytes, terminator
// included). False when it does not fit or holds a lone surrogate.
bool wide_to_utf8(const wchar_t* text, char* out, size_t capacity);

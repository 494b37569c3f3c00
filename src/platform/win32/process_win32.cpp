// The entry point's questions on Windows. Standard streams of a windowed program:
// a redirected stream (file or pipe) is kept as it is; the others are tied to the
// parent's console when there is one. The program is WimboDash.exe.
#include "platform/process.h"
#include <windows.h>
#include <cstdio>

static bool redirected(DWORD which) {
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

void prepare_standard_streams(void) {
    const bool out = redirected(STD_OUTPUT_HANDLE);
    const bool err = redirected(STD_ERROR_HANDLE);
    if (out && err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer: nobody to tell
    if (!out && freopen("CONOUT$", "w", stdout)) setvbuf(stdout, nullptr, _IONBF, 0);
    if (!err && freopen("CONOUT$", "w", stderr)) setvbuf(stderr, nullptr, _IONBF, 0);
}

const char* program_command_name(void) { return "WimboDash.exe"; }

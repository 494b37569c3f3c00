// The entry point's questions on Windows; the program is WimboDash.exe.
// Standard output and error of a windowed program: a stream already redirected
// (file, pipe, console) is kept as it is; the others go to the console of the
// process that started the game, when there is one, and what is still missing then
// is opened on NUL. A handle value the program was given but cannot use may later
// name another object (a file, the window's), and a runtime writing its last words
// to the standard error handle would write into that; NUL takes them instead.
// Standard input stays as it is: nothing here ever reads it.
#include <windows.h>
#include <io.h>
#include <cstdio>
#include "platform/process.h"

namespace {

struct StandardStream {
    DWORD which;
    FILE* stream;
};

bool usable(DWORD which) {
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

// Reopens the C runtime's stream on path, unbuffered, and makes its handle the
// system's standard handle too, for code that writes to that.
void reopen(const StandardStream& s, const char* path) {
    if (!freopen(path, "w", s.stream)) return;
    setvbuf(s.stream, nullptr, _IONBF, 0);
    const intptr_t handle = _get_osfhandle(_fileno(s.stream));
    if (handle != -1) SetStdHandle(s.which, reinterpret_cast<HANDLE>(handle));
}

}  // namespace

void prepare_standard_streams(void) {
    const StandardStream streams[] = { { STD_OUTPUT_HANDLE, stdout }, { STD_ERROR_HANDLE, stderr } };
    const bool missing[2] = { !usable(STD_OUTPUT_HANDLE), !usable(STD_ERROR_HANDLE) };
    if (!missing[0] && !missing[1]) return;
    // Started from Explorer there is no console to attach to, and nobody to tell.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        for (int i = 0; i < 2; i++)
            if (missing[i]) reopen(streams[i], "CONOUT$");
    }
    for (int i = 0; i < 2; i++)
        if (!usable(streams[i].which)) reopen(streams[i], "NUL");
}

const char* program_command_name(void) { return "WimboDash.exe"; }

const char* stage_12_command(void) { return "WimboDash.exe --stage=12"; }

// A windowed program is asked to end through its window's messages (closing,
// the session's end), which its loop reads; Ctrl+C in a console it attached to
// keeps the system's handling, which ends the process at once. Nothing asks it
// to end while start-up works, so the flag stays down.
static const std::atomic<bool> termination_flag{ false };

void watch_for_termination(void) {}

const std::atomic<bool>* termination_request(void) { return &termination_flag; }

bool termination_requested(void) { return false; }

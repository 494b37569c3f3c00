// Entry point: the argument text chooses the run mode; the self-check and the
// game share the start-up that measures the monitor and sizes the arena.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/command_line.h"
#include "app/startup.h"
#ifdef _WIN32
#include "platform/win32/console_win32.h"
#endif

// The command the game is started by here, as the packages install it.
#ifdef _WIN32
constexpr const char* program_name = "WimboDash.exe";
#else
constexpr const char* program_name = "wimbo-dash";
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // A windowed program starts without standard streams; its one-line messages
    // and the joystick test's line go to whoever started it.
    attach_parent_console();
#endif
    size_t length = 1;
    for (int i = 1; i < argc; i++) length += strlen(argv[i]) + 1;
    char* text = static_cast<char*>(malloc(length));
    if (!text || !join_arguments(argc, argv, text, length)) {
        fprintf(stderr, "%s: out of memory reading the command line\n", program_name);
        free(text);
        return 1;
    }
    int code = run_mode(text, program_name);
    free(text);
    return code;
}

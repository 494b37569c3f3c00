// Entry point: the argument text chooses the run mode; the self-check and the
// game share the start-up that measures the monitor and sizes the arena.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/command_line.h"
#include "app/startup.h"
#include "platform/platform.h"

// The command the game is started by here, as the packages install it.
#ifdef _WIN32
constexpr const char* program_name = "WimboDash.exe";
#else
constexpr const char* program_name = "wimbo-dash";
#endif

int main(int argc, char** argv) {
    // Before anything opens a file or a connection that could take their place.
    open_standard_streams();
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

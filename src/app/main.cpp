// Entry point: the argument text chooses the run mode; the self-check and the
// game share the start-up that measures the monitor and sizes the arena.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/command_line.h"
#include "app/startup.h"

// The command the game is started by here, as the packages install it.
constexpr const char* program_name = "wimbo-dash";

int main(int argc, char** argv) {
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

// Entry point: the argument text chooses the run mode; the self-check and the
// game share the start-up that measures the monitor and sizes the arena.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include "app/command_line.h"
#include "app/startup.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    prepare_standard_streams();
    const char* program_name = program_command_name();
    size_t length = 1;
    for (int i = 1; i < argc; i++) length += strlen(argv[i]) + 1;
    char* text = static_cast<char*>(malloc(length));
    // NOTE: where the system runs the window's loop after main has returned (a
    // browser), the program's records must outlive this call: they come from the
    // heap, once, and go back only when the program has ended.
    Program* program = new (std::nothrow) Program();
    if (!text || !program || !join_arguments(argc, argv, text, length)) {
        fprintf(stderr, "%s: out of memory reading the command line\n", program_name);
        free(text);
        delete program;
        return 1;
    }
    const bool ended = run_program(program, text, program_name);
    free(text);
    if (!ended) return 0;  // the window goes on, and its close ends the program
    const int code = program->exit_code;
    delete program;
    return code;
}

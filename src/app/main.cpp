// Entry point: the argument text chooses the run mode; the self-check and the
// game share the start-up that measures the monitor and sizes the arena.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include "app/command_line.h"
#include "app/standard_output.h"
#include "app/startup.h"
#include "platform/process.h"

// The program's records, made once for the process. Where the system runs the
// window's loop after main has returned (a browser), they must outlive this
// call; a page that starts the game again after it ended calls main again, and
// that run starts on the same records made fresh, so restarts take no memory.
static Program* fresh_program_records() {
    static Program records;
    records.~Program();
    return new (&records) Program();
}

int main(int argc, char** argv) {
    prepare_standard_streams();
    const char* program_name = program_command_name();
    size_t length = 1;
    for (int i = 1; i < argc; i++) length += strlen(argv[i]) + 1;
    char* text = static_cast<char*>(malloc(length));
    if (!text || !join_arguments(argc, argv, text, length)) {
        fprintf(stderr, "%s: out of memory reading the command line\n", program_name);
        free(text);
        return 1;
    }
    Program* program = fresh_program_records();
    OutputCheck out = check_output(stdout);
    const bool ended = run_program(program, text, program_name);
    free(text);
    if (!ended) return 0;  // the window goes on, and its close ends the program
    // --help, --version and the joystick test's line: a line that never arrived is no success.
    if (!finish_standard_output(&out, program_name) && program->exit_code == 0) return 1;
    return program->exit_code;
}

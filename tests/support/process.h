// Running the game's executables as child processes from tests.
#pragma once
#include <string>
#include <vector>

struct ProcessResult {
    int exit_code;       // -1 when the child did not exit normally
    bool timed_out;
    std::string out;     // standard output
    std::string err;     // standard error
};

// Runs program with args. env entries "NAME=value" are set and "NAME" alone is
// removed from the child's environment. The child is killed after timeout_s.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}, double timeout_s = 60.0);

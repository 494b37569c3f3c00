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

// Runs program as run_process does, with its standard output sent to sink (a file
// or a device, "/dev/full") and files limited to size_limit blocks of 512 bytes
// ("unlimited" for none), SIGXFSZ ignored: a write past the limit fails as on a
// full disk, even for root. Standard error is captured, r.out stays empty.
ProcessResult run_process_writing_to(const std::string& sink, const std::string& size_limit,
                                     const std::string& program, const std::vector<std::string>& args,
                                     const std::vector<std::string>& env = {});

// A child left running in the background, its output discarded.
struct BackgroundProcess {
    int pid;
};
bool start_background(BackgroundProcess* p, const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {});
// The same, with one standard stream (0, 1 or 2) closed, as a shell's `2>&-` starts it.
bool start_background_without_stream(BackgroundProcess* p, const std::string& program,
                                     const std::vector<std::string>& args, const std::vector<std::string>& env,
                                     int closed_stream);
// Waits up to timeout_s for the child to end; its exit code, or -1 when it did
// not end in time (it is then killed) or did not exit normally.
int wait_background(BackgroundProcess* p, double timeout_s);

// Child processes with captured output and a time limit.
#include "support/process.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>

// Runs programs as children through fork and execv, either captured until they end or left in the
// background. run_process drains both output pipes with poll and then reaps the child;
// start_background only stores the pid, which wait_background later polls for and resets to 0.
// Both kinds of child go through exec_child, and the time limits use the monotonic clock, so
// setting the system time does not shift them.
static double now_s() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Splits at the first '=' only: "A=b=c" sets A to "b=c", "A=" sets it empty, and "A" alone removes
// it. It runs after the fork, so the test's own environment stays as it was.
static void apply_env(const std::vector<std::string>& env) {
    for (const std::string& e : env) {
        size_t eq = e.find('=');
        if (eq == std::string::npos) unsetenv(e.c_str());
        else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
}

// In the child: replaces the process image; never returns.
[[noreturn]] static void exec_child(const std::string& program, const std::vector<std::string>& args,
                                    const std::vector<std::string>& env) {
    // Must come before execv, which hands on the environment as it stands at that moment.
    apply_env(env);
    // The child gets standard input, output and error only, as from a shell: the
    // test's own descriptors (its pipes, its X servers' sockets) would count
    // against a child's limit of open files and keep pipes open after their end.
    close_range(3, ~0u, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv failed; 127 is also what a shell reports for a command it cannot
    // find. _exit skips the exit handlers and the buffered output copied from the parent.
    _exit(127);
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, double timeout_s) {
    ProcessResult r = { -1, false, "", "" };
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        exec_child(program, args, env);
    }
    // While the parent held a write end, its reads would never see the end of the output.
    close(out_pipe[1]);
    close(err_pipe[1]);
    const double deadline = now_s() + timeout_s;
    pollfd fds[2] = { { out_pipe[0], POLLIN, 0 }, { err_pipe[0], POLLIN, 0 } };
    int open_count = 2;
    while (open_count > 0) {
        // Cut to whole milliseconds: with 0.4 ms left this is 0 and counts as timed out.
        int wait_ms = static_cast<int>((deadline - now_s()) * 1000);
        if (wait_ms <= 0) {
            r.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, wait_ms) < 0) break;
        for (int i = 0; i < 2; i++) {
            // A finished pipe has fd -1, which poll ignores. POLLHUP is read as well, since output
            // may remain after the child closed its end; read then returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                open_count--;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed at the deadline ended by a signal, so exit_code keeps its initial -1.
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    return r;
}

bool start_background_without_stream(BackgroundProcess* p, const std::string& program,
                                     const std::vector<std::string>& args, const std::vector<std::string>& env,
                                     int closed_stream) {
    p->pid = fork();
    if (p->pid < 0) return false;
    if (p->pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; fd++) dup2(devnull, fd);
        // open may itself have returned 0, 1 or 2 if that stream was closed in the test; closing
        // it then would undo the redirection.
        if (devnull > 2) close(devnull);
        if (closed_stream >= 0 && closed_stream <= 2) close(closed_stream);
        exec_child(program, args, env);
    }
    return true;
}

bool start_background(BackgroundProcess* p, const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env) {
    return start_background_without_stream(p, program, args, env, -1);
}

int wait_background(BackgroundProcess* p, double timeout_s) {
    if (p->pid <= 0) return -1;
    const double deadline = now_s() + timeout_s;
    int status = 0;
    for (;;) {
        // With WNOHANG this gives 0 while the child runs and its pid once it has ended.
        pid_t r = waitpid(p->pid, &status, WNOHANG);
        if (r == p->pid) break;
        if (r < 0 || now_s() > deadline) {
            kill(p->pid, SIGKILL);
            // Reaps the killed child so that no zombie stays behind.
            waitpid(p->pid, &status, 0);
            p->pid = 0;
            return -1;
        }
        usleep(10000);
    }
    p->pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProcessResult run_process_writing_to(const std::string& sink, const std::string& size_limit,
                                     const std::string& program, const std::vector<std::string>& args,
                                     const std::vector<std::string>& env) {
    // After -c and the script, sh takes program as $0, size_limit as $1 and sink as $2; shift 2
    // leaves the real arguments in "$@" and $0 untouched. So "/bin/echo" with { "hi" } and
    // "/dev/full" ends as exec "/bin/echo" "hi" > "/dev/full". The ignored signal and the limit
    // survive exec.
    std::vector<std::string> shell = {
        "-c", "trap '' XFSZ; ulimit -f \"$1\" && sink=\"$2\" && shift 2 && exec \"$0\" \"$@\" > \"$sink\"",
        program, size_limit, sink,
    };
    shell.insert(shell.end(), args.begin(), args.end());
    return run_process("/bin/sh", shell, env);
}

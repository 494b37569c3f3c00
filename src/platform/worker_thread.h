// A second thread, for work that must not hold up the window's (decoding the
// next stage's picture). A backend provides these over the system's threads.
#pragma once

struct WorkerThread {
    void* native;  // the backend's handle; null when none runs
};

// Starts run(arg) on a new thread. False, and nothing started, when the system
// refuses one (out of threads or memory): the caller does the work itself then.
bool start_worker_thread(WorkerThread* t, void (*run)(void*), void* arg);
// Waits until the thread's run has returned and lets it go; safe on a thread never started.
void join_worker_thread(WorkerThread* t);

// Worker threads over POSIX threads.
#include "platform/worker_thread.h"
#include <pthread.h>
#include <signal.h>
#include <cstdlib>

namespace {

// Kept on the heap because the new thread may read it after start_worker_thread has returned.
struct Start {
    pthread_t thread;
    void (*run)(void*);
    void* arg;
};

void* run_start(void* start) {
    const Start* s = static_cast<const Start*>(start);
    s->run(s->arg);
    return nullptr;
}

}  // namespace

bool start_worker_thread(WorkerThread* t, void (*run)(void*), void* arg) {
    t->native = nullptr;
    Start* s = static_cast<Start*>(malloc(sizeof(Start)));
    if (!s) return false;
    s->run = run;
    s->arg = arg;
    // NOTE: the thread starts with the termination signals blocked, so that they
    // reach the window's thread, whose wait they wake; taken by a worker, the
    // flag they raise would be seen only at the loop's next wake.
    sigset_t ending, before;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    const bool started = pthread_create(&s->thread, nullptr, run_start, s) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!started) {
        free(s);
        return false;
    }
    t->native = s;
    return true;
}

void join_worker_thread(WorkerThread* t) {
    Start* s = static_cast<Start*>(t->native);
    if (!s) return;
    // Freeing waits for the join, after which run_start cannot touch the record.
    pthread_join(s->thread, nullptr);
    free(s);
    t->native = nullptr;
}

// Worker threads over POSIX threads.
#include "platform/worker_thread.h"
#include <pthread.h>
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
    // run and arg are filled in before this call, as the thread may start at once.
    if (pthread_create(&s->thread, nullptr, run_start, s) != 0) {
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

// No second thread: every start is refused, and the caller does the work itself.
#include "platform/worker_thread.h"

bool start_worker_thread(WorkerThread* t, void (*)(void*), void*) {
    t->native = nullptr;
    return false;
}

void join_worker_thread(WorkerThread* t) { t->native = nullptr; }

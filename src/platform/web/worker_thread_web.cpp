// No second thread in the browser: threads need a page served with cross-origin
// isolation headers, which a plain static host does not send. Every start is
// refused, and the picture prefetch composes on the spot instead.
#include "platform/worker_thread.h"

bool start_worker_thread(WorkerThread* t, void (*)(void*), void*) {
    t->native = nullptr;
    return false;
}

void join_worker_thread(WorkerThread* t) { t->native = nullptr; }

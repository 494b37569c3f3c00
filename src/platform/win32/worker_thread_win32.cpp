// Worker threads over kernel32's own threads.
#include "platform/worker_thread.h"
#include <windows.h>
#include <cstdlib>

namespace {

// One heap record per started thread carries run and arg to it and stays in native until the join
// has waited, closed the handle and freed it.
struct Start {
    HANDLE thread;
    void (*run)(void*);
    void* arg;
};

DWORD WINAPI run_start(LPVOID start) {
    const Start* s = static_cast<const Start*>(start);
    s->run(s->arg);
    return 0;
}

}  // namespace

bool start_worker_thread(WorkerThread* t, void (*run)(void*), void* arg) {
    t->native = nullptr;
    Start* s = static_cast<Start*>(malloc(sizeof(Start)));
    if (!s) return false;
    // Set before CreateThread, as the new thread may read both before that call returns.
    s->run = run;
    s->arg = arg;
    s->thread = CreateThread(nullptr, 0, run_start, s, 0, nullptr);
    if (!s->thread) {
        free(s);
        return false;
    }
    t->native = s;
    return true;
}

void join_worker_thread(WorkerThread* t) {
    Start* s = static_cast<Start*>(t->native);
    if (!s) return;
    WaitForSingleObject(s->thread, INFINITE);
    CloseHandle(s->thread);
    free(s);
    // A repeated join then returns at once.
    t->native = nullptr;
}

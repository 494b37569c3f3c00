// The POSIX worker thread: the termination signals stay with the window's thread.
#include <gtest/gtest.h>
#include <signal.h>
#include <pthread.h>
#include "platform/worker_thread.h"

namespace {

struct MaskSeen {
    bool term_blocked;
    bool int_blocked;
};

void note_mask(void* arg) {
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    MaskSeen* seen = static_cast<MaskSeen*>(arg);
    seen->term_blocked = sigismember(&now, SIGTERM) == 1;
    seen->int_blocked = sigismember(&now, SIGINT) == 1;
}

}  // namespace

// A worker that took SIGTERM or SIGINT would leave the window's wait asleep until
// its next wake; the starting thread's own mask is left as it was.
TEST(PosixWorkerThread, RunsWithTheTerminationSignalsBlockedAndLeavesTheCallersMask) {
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    ASSERT_EQ(sigismember(&before, SIGTERM), 0);
    MaskSeen seen{false, false};
    WorkerThread t{};
    ASSERT_TRUE(start_worker_thread(&t, note_mask, &seen));
    join_worker_thread(&t);
    EXPECT_TRUE(seen.term_blocked);
    EXPECT_TRUE(seen.int_blocked);
    sigset_t after;
    pthread_sigmask(SIG_BLOCK, nullptr, &after);
    EXPECT_EQ(sigismember(&after, SIGTERM), 0);
    EXPECT_EQ(sigismember(&after, SIGINT), 0);
}

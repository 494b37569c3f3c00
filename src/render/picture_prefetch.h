// The next stage's picture decoded ahead of time on a worker thread, so that a
// stage start that brings a new picture only copies the finished backdrop.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include "core/arena.h"
#include "platform/worker_thread.h"
#include "render/scenery.h"

// The worker reads the catalogue (never written after the scan) and writes
// nothing but pixels; everything else it shares sits under lock.
struct PicturePrefetch {
    WorkerThread worker;
    std::mutex lock;
    std::condition_variable wake;  // the worker: a request came, or the end
    std::condition_variable done;  // the game: the worker finished a backdrop
    Arena arena;                   // the sizes only
    const PictureCatalogue* catalogue;
    uint32_t* pixels;    // the backdrop being made or made, arena image layout
    uint64_t wanted;     // the choice asked for, 0 for none
    uint64_t working;    // the choice the worker is composing, 0 when idle
    uint64_t finished;   // the choice whose backdrop pixels hold, 0 for none
    PictureSearch search;  // how the search for the finished choice ended
    bool stopping;
    bool running;        // the worker was started
    // Read by the worker without the lock: a stage start waits for the choice
    // being searched (no further picture is tried), the game ends (the decode
    // in progress is abandoned).
    std::atomic<bool> hurry;
    std::atomic<bool> abandon;
};

// Takes the backdrop buffer and starts the worker. False (nothing held, every
// stage start composing as before) when either is refused.
bool start_picture_prefetch(PicturePrefetch* p, const Arena& a, const PictureCatalogue* catalogue);
// Ends the worker (abandoning the decode in progress) and frees the buffer; safe
// to repeat and on a prefetch never started. Before the catalogue is released.
void stop_picture_prefetch(PicturePrefetch* p);
// Asks for the backdrop of the stage after `stage` when it brings another
// picture than the one composed last, or the same one while its search is not
// over; nothing otherwise.
void prefetch_next_stage_picture(PicturePrefetch* p, int32_t stage);
// compose_stage_picture, taking the prefetched backdrop when it is the one the
// stage needs. When it is being made the stage start waits for the picture in
// progress only: at most one picture's decode, as on the spot. The stage
// reset's compose_stage_picture that follows it then does nothing.
void compose_stage_picture_prefetched(const Arena& a, Scenery* scenery, PicturePrefetch* p, int32_t stage);

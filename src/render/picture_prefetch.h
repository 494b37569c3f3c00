// The next stage's picture searched for ahead of time on a worker thread, so that
// a stage start that brings a new picture only takes the finished backdrop.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include "core/arena.h"
#include "platform/worker_thread.h"
#include "render/stage_pictures.h"

// A search a stage start will want: the choice it is for and where it starts.
struct PictureQuest {
    uint64_t choice;
    PictureSearch search;
};

// The worker reads the catalogue (never written after the scan) and writes
// nothing but its pixels; everything else it shares sits under lock.
struct PicturePrefetch {
    WorkerThread worker;
    std::mutex lock;
    std::condition_variable wake;  // the worker: a quest came, or the end
    std::condition_variable done;  // a stage start: the worker ended a search
    Arena arena;                   // the sizes only
    const PictureCatalogue* catalogue;
    uint32_t* pixels;   // the backdrop being made or made, arena image layout
    PictureQuest asked;     // waiting for the worker, when is_asked
    PictureQuest working;   // the one the worker is at, when is_working
    PictureQuest finished;  // the one the worker ended, when is_finished
    PictureSearch outcome;  // how it ended (pixels hold its picture when drawn)
    bool is_asked, is_working, is_finished;
    uint64_t attempts;  // decodes the worker tried, all told
    bool stopping;
    bool running;       // the worker was started
    std::atomic<bool> abandon;  // read by the worker without the lock: the game ends
};

// Takes the backdrop buffer and starts the worker. False (nothing held, every
// stage start searching on the spot) when either is refused.
bool start_picture_prefetch(PicturePrefetch* p, const Arena& a, const PictureCatalogue* catalogue);
// Ends the worker (abandoning the decode in progress) and frees the buffer; safe
// to repeat and on a prefetch never started. Before the catalogue is released.
void stop_picture_prefetch(PicturePrefetch* p);
// Asks for a search; nothing when it is the one asked, worked at or finished.
void ask_picture_prefetch(PicturePrefetch* p, const PictureQuest& quest);
// The outcome of quest when the worker has it or is at it (waiting for the
// search to end: no more work than the stage start would spend itself): true,
// with *outcome as the search ended and *pixels swapped for the worker's
// backdrop when a picture was drawn. False when the worker has another quest
// (one still waiting is dropped): the caller searches on the spot.
bool take_picture_prefetch(PicturePrefetch* p, const PictureQuest& quest, PictureSearch* outcome, uint32_t** pixels);

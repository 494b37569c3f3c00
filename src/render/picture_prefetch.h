// The next stage's picture searched for ahead of time on a worker thread, so that
// a stage start that brings a new picture only takes the finished backdrop. Where
// the system has no threads but a worker apart (platform/picture_worker.h), the
// searches are posted to it instead, and a stage start never waits for one.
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
    bool posted;        // the worker is one apart: a quest asked is posted to it, its answer polled for
    char (*paths)[picture_path_capacity];  // posted: the files going with a search, one per picture
    const char** path_list;                // posted: the same as the list the worker takes
    std::atomic<bool> abandon;  // read by the worker without the lock: the game ends
};

// What a stage start learns of the prefetch for its search.
enum PrefetchAnswer : uint8_t {
    PrefetchTaken,     // the search ended there: its outcome (and backdrop) taken
    PrefetchNone,      // no prefetch has it: the caller searches on the spot
    PrefetchComing,    // posted to a worker apart and not answered yet
};

// Takes the backdrop buffer and starts the worker: a thread, or where threads
// are refused the system's worker apart. False (nothing held, every stage
// start searching on the spot) when all are refused.
bool start_picture_prefetch(PicturePrefetch* p, const Arena& a, const PictureCatalogue* catalogue);
// The same with the worker apart only; false where the system has none.
bool start_posted_prefetch(PicturePrefetch* p, const Arena& a, const PictureCatalogue* catalogue);
// Ends the worker (abandoning the decode in progress) and frees the buffer; safe
// to repeat and on a prefetch never started. Before the catalogue is released.
void stop_picture_prefetch(PicturePrefetch* p);
// Asks for a search; nothing when it is the one asked, worked at or finished.
void ask_picture_prefetch(PicturePrefetch* p, const PictureQuest& quest);
// The outcome of quest when the worker has it or is at it (a thread: waiting for
// the search to end, no more work than the stage start would spend itself):
// PrefetchTaken, with *outcome as the search ended and *pixels swapped for the
// worker's backdrop when a picture was drawn. A worker apart is never waited
// for: PrefetchComing while it is at quest (posted now when it was not). Else
// PrefetchNone (one still waiting is dropped): the caller searches on the spot.
PrefetchAnswer take_picture_prefetch(PicturePrefetch* p, const PictureQuest& quest, PictureSearch* outcome,
                                     uint32_t** pixels);
// A worker apart: takes in its answer when it came and posts the quest waiting.
// Nothing on a thread, which needs no tending.
void tend_picture_prefetch(PicturePrefetch* p);
// Whether quest's search has ended and waits to be taken (a worker apart only).
bool picture_prefetch_finished(const PicturePrefetch& p, const PictureQuest& quest);

// The prefetch worker and the hand-over of its backdrop at a stage start. The
// worker runs exactly the search a stage start would, into its own buffer, with
// the same budget; the stage start swaps that buffer in as the saved backdrop.
#include "render/picture_prefetch.h"
#include <cstdlib>

namespace {

bool same_quest(const PictureQuest& a, const PictureQuest& b) {
    return a.choice == b.choice && a.search.untried == b.search.untried && a.search.keep == b.search.keep &&
           a.search.budget == b.search.budget;
}

void run_worker(void* prefetch) {
    PicturePrefetch* p = static_cast<PicturePrefetch*>(prefetch);
    std::unique_lock<std::mutex> hold(p->lock);
    for (;;) {
        p->wake.wait(hold, [p] { return p->stopping || p->is_asked; });
        if (p->stopping) return;
        p->working = p->asked;
        p->is_asked = false;
        p->is_working = true;
        p->is_finished = false;
        PictureSearch search = p->working.search;
        uint32_t* out = p->pixels;
        hold.unlock();
        // A buffer refused after a hand-over: the search ends untried.
        if (out) search_picture_backdrop(p->arena, *p->catalogue, &search, out, &p->abandon);
        hold.lock();
        p->attempts += search.attempts;
        p->finished = p->working;
        p->outcome = search;
        p->is_working = false;
        p->is_finished = out != nullptr;
        p->done.notify_all();
    }
}

}  // namespace

bool start_picture_prefetch(PicturePrefetch* p, const Arena& a, const PictureCatalogue* catalogue) {
    p->arena = a;
    p->catalogue = catalogue;
    p->is_asked = p->is_working = p->is_finished = false;
    p->attempts = 0;
    p->stopping = false;
    p->abandon = false;
    p->running = false;
    p->pixels = static_cast<uint32_t*>(malloc(arena_cells(a) * sizeof(uint32_t)));
    if (!p->pixels) return false;
    if (!start_worker_thread(&p->worker, run_worker, p)) {
        free(p->pixels);
        p->pixels = nullptr;
        return false;
    }
    p->running = true;
    return true;
}

void stop_picture_prefetch(PicturePrefetch* p) {
    if (p->running) {
        {
            std::lock_guard<std::mutex> hold(p->lock);
            p->stopping = true;
        }
        p->abandon = true;
        p->wake.notify_one();
        join_worker_thread(&p->worker);
        p->running = false;
    }
    free(p->pixels);
    p->pixels = nullptr;
}

void ask_picture_prefetch(PicturePrefetch* p, const PictureQuest& quest) {
    if (!p->running) return;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        if ((p->is_asked && same_quest(p->asked, quest)) || (p->is_working && same_quest(p->working, quest)) ||
            (p->is_finished && same_quest(p->finished, quest)))
            return;
        p->asked = quest;
        p->is_asked = true;
    }
    p->wake.notify_one();
}

bool take_picture_prefetch(PicturePrefetch* p, const PictureQuest& quest, PictureSearch* outcome, uint32_t** pixels) {
    if (!p->running) return false;
    std::unique_lock<std::mutex> hold(p->lock);
    const bool coming = (p->is_asked && same_quest(p->asked, quest)) || (p->is_working && same_quest(p->working, quest));
    if (coming) p->done.wait(hold, [p] { return !p->is_asked && !p->is_working; });
    if (!p->is_finished || !same_quest(p->finished, quest)) {
        p->is_asked = false;  // a quest nobody wants any more
        return false;
    }
    p->is_finished = false;
    *outcome = p->outcome;
    if (outcome->shown == 0) return true;
    uint32_t* previous = *pixels;
    *pixels = p->pixels;
    // The worker's next buffer; taken once per new picture, never per frame.
    p->pixels = previous ? previous : static_cast<uint32_t*>(malloc(arena_cells(p->arena) * sizeof(uint32_t)));
    return true;
}

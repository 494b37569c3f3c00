// The prefetch worker and the hand-over of its backdrop at a stage start. The
// worker runs exactly the search a stage start would, into its own buffer, with
// the same budget; the stage start swaps that buffer in as the saved backdrop.
#include "render/picture_prefetch.h"
#include <cstdlib>
#include "platform/picture_worker.h"
#include "render/posted_search.h"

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

// A worker apart: the quest waiting is posted once the one before has its answer.
void post_waiting(PicturePrefetch* p) {
    if (p->is_working || !p->is_asked) return;
    p->is_asked = false;
    // A buffer refused after a hand-over: the quest is dropped, as on a thread.
    if (!p->pixels) return;
    const PostedSearch request = posted_search(p->arena, p->asked.search);
    const uint32_t count = post_search_files(*p->catalogue, p->asked.search, p->paths);
    for (uint32_t i = 0; i < count; i++) p->path_list[i] = p->paths[i];
    if (!post_picture_work(reinterpret_cast<const uint8_t*>(&request), sizeof request, p->path_list, count)) return;
    p->working = p->asked;
    p->is_working = true;
}

void poll_posted(PicturePrefetch* p) {
    if (!p->is_working) return;
    PostedSearch answer;
    bool has_pixels = false;
    if (!poll_picture_work(reinterpret_cast<uint8_t*>(&answer), sizeof answer, p->pixels, arena_cells(p->arena),
                           &has_pixels))
        return;
    p->attempts += answer.search.attempts;
    p->finished = p->working;
    p->outcome = answer.search;
    // NOTE: a drawn picture whose pixels did not come is no picture.
    if (!has_pixels) p->outcome.shown = 0;
    p->is_working = false;
    p->is_finished = true;
    post_waiting(p);
}

void free_posted(PicturePrefetch* p) {
    free(p->paths);
    free(p->path_list);
    p->paths = nullptr;
    p->path_list = nullptr;
}

bool start_posted(PicturePrefetch* p, const PictureCatalogue* catalogue) {
    if (!picture_worker_available()) return false;
    const size_t count = catalogue->picture_count ? catalogue->picture_count : 1;
    p->paths = static_cast<char (*)[picture_path_capacity]>(malloc(count * picture_path_capacity));
    p->path_list = static_cast<const char**>(malloc(count * sizeof(const char*)));
    if (!p->paths || !p->path_list) {
        free_posted(p);
        return false;
    }
    p->posted = true;
    p->running = true;
    return true;
}

void begin_prefetch(PicturePrefetch* p, const Arena& a, const PictureCatalogue* catalogue) {
    p->arena = a;
    p->catalogue = catalogue;
    p->is_asked = p->is_working = p->is_finished = false;
    p->attempts = 0;
    p->stopping = false;
    p->abandon = false;
    p->running = false;
    p->posted = false;
    p->paths = nullptr;
    p->path_list = nullptr;
}

}  // namespace

bool start_posted_prefetch(PicturePrefetch* p, const Arena& a, const PictureCatalogue* catalogue) {
    if (!picture_worker_available()) return false;
    begin_prefetch(p, a, catalogue);
    p->pixels = static_cast<uint32_t*>(malloc(arena_cells(a) * sizeof(uint32_t)));
    if (p->pixels && start_posted(p, catalogue)) return true;
    free(p->pixels);
    p->pixels = nullptr;
    return false;
}

bool start_picture_prefetch(PicturePrefetch* p, const Arena& a, const PictureCatalogue* catalogue) {
    begin_prefetch(p, a, catalogue);
    p->pixels = static_cast<uint32_t*>(malloc(arena_cells(a) * sizeof(uint32_t)));
    if (!p->pixels) return false;
    if (!start_worker_thread(&p->worker, run_worker, p) && !start_posted(p, catalogue)) {
        free(p->pixels);
        p->pixels = nullptr;
        return false;
    }
    p->running = true;
    return true;
}

void stop_picture_prefetch(PicturePrefetch* p) {
    if (p->running && p->posted) {
        if (p->is_working) cancel_picture_work();
        free_posted(p);
        p->is_asked = p->is_working = p->is_finished = false;
        p->posted = false;
        p->running = false;
    }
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
    if (p->posted) {
        poll_posted(p);
        if ((p->is_asked && same_quest(p->asked, quest)) || (p->is_working && same_quest(p->working, quest)) ||
            (p->is_finished && same_quest(p->finished, quest)))
            return;
        p->asked = quest;
        p->is_asked = true;
        post_waiting(p);
        return;
    }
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

namespace {

// The finished search handed over: its outcome, and its backdrop swapped in
// when it drew a picture.
void hand_over(PicturePrefetch* p, PictureSearch* outcome, uint32_t** pixels) {
    p->is_finished = false;
    *outcome = p->outcome;
    if (outcome->shown == 0) return;
    uint32_t* previous = *pixels;
    *pixels = p->pixels;
    // The worker's next buffer; taken once per new picture, never per frame.
    p->pixels = previous ? previous : static_cast<uint32_t*>(malloc(arena_cells(p->arena) * sizeof(uint32_t)));
}

// A worker apart: the quest wanted now goes before any other.
PrefetchAnswer take_posted(PicturePrefetch* p, const PictureQuest& quest, PictureSearch* outcome,
                           uint32_t** pixels) {
    poll_posted(p);
    if (p->is_finished && same_quest(p->finished, quest)) {
        // A search is only posted with a picture to try: one that tried none came
        // from a worker that could not run, and the stage start searches itself.
        if (p->outcome.attempts == 0) {
            p->is_finished = false;
            return PrefetchNone;
        }
        hand_over(p, outcome, pixels);
        return PrefetchTaken;
    }
    if (p->is_working && same_quest(p->working, quest)) return PrefetchComing;
    if (p->is_working) {
        cancel_picture_work();
        p->is_working = false;
    }
    p->asked = quest;
    p->is_asked = true;
    post_waiting(p);
    return p->is_working ? PrefetchComing : PrefetchNone;
}

}  // namespace

PrefetchAnswer take_picture_prefetch(PicturePrefetch* p, const PictureQuest& quest, PictureSearch* outcome,
                                     uint32_t** pixels) {
    if (!p->running) return PrefetchNone;
    if (p->posted) return take_posted(p, quest, outcome, pixels);
    std::unique_lock<std::mutex> hold(p->lock);
    const bool coming = (p->is_asked && same_quest(p->asked, quest)) || (p->is_working && same_quest(p->working, quest));
    if (coming) p->done.wait(hold, [p] { return !p->is_asked && !p->is_working; });
    if (!p->is_finished || !same_quest(p->finished, quest)) {
        p->is_asked = false;  // a quest nobody wants any more
        return PrefetchNone;
    }
    hand_over(p, outcome, pixels);
    return PrefetchTaken;
}

void tend_picture_prefetch(PicturePrefetch* p) {
    if (p->running && p->posted) poll_posted(p);
}

bool picture_prefetch_finished(const PicturePrefetch& p, const PictureQuest& quest) {
    return p.posted && p.is_finished && same_quest(p.finished, quest);
}

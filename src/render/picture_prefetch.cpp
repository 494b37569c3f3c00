// The prefetch worker and the hand-over of its backdrop at a stage start. The
// worker composes exactly what compose_stage_picture would, into its own
// buffer; the stage start swaps that buffer in as the saved backdrop.
#include "render/picture_prefetch.h"
#include <cstdlib>
#include <cstring>
#include "render/stage_pictures.h"

namespace {

void run_worker(void* prefetch) {
    PicturePrefetch* p = static_cast<PicturePrefetch*>(prefetch);
    std::unique_lock<std::mutex> hold(p->lock);
    for (;;) {
        p->wake.wait(hold, [p] { return p->stopping || p->wanted != 0; });
        if (p->stopping) return;
        const uint64_t k = p->wanted;
        uint32_t* out = p->pixels;
        p->wanted = 0;
        p->working = k;
        p->finished = 0;
        hold.unlock();
        PictureSearch search = { k, 0 };
        search_picture_backdrop(p->arena, *p->catalogue, &search, out, 0, &p->hurry, &p->abandon);
        hold.lock();
        p->working = 0;
        p->finished = k;
        p->search = search;
        p->done.notify_all();
    }
}

}  // namespace

bool start_picture_prefetch(PicturePrefetch* p, const Arena& a, const PictureCatalogue* catalogue) {
    p->arena = a;
    p->catalogue = catalogue;
    p->wanted = p->working = p->finished = 0;
    p->search = PictureSearch{ 0, 0 };
    p->stopping = false;
    p->hurry = false;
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

void prefetch_next_stage_picture(PicturePrefetch* p, int32_t stage) {
    if (!p->running || stage >= INT32_MAX) return;
    const uint64_t k = stage_picture_choice(*p->catalogue, stage + 1);
    const PictureCatalogue& catalogue = *p->catalogue;
    if (k == 0 || (k == catalogue.picture_choice && catalogue.picture_untried == 0)) return;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        if (!p->pixels || p->wanted == k || p->working == k || p->finished == k) return;
        p->wanted = k;
    }
    p->wake.notify_one();
}

namespace {

void compose_prefetched(const Arena& a, Scenery* scenery, PicturePrefetch* p, int32_t stage) {
    if (!p || !p->running || !scenery || !scenery->image.pixels) return compose_stage_picture(a, scenery, stage);
    PictureCatalogue& catalogue = scenery->catalogue;
    const uint64_t k = stage_picture_choice(catalogue, stage);
    if (k == 0 || (k == catalogue.picture_choice && catalogue.picture_untried == 0))
        return compose_stage_picture(a, scenery, stage);

    std::unique_lock<std::mutex> hold(p->lock);
    // A backdrop on its way is further along than a fresh start would be; the
    // worker finishes the picture it is at and tries no further one.
    if (p->working == k || p->wanted == k) {
        p->hurry = true;
        p->done.wait(hold, [p, k] { return p->working != k && p->wanted != k; });
        p->hurry = false;
    }
    if (p->finished != k) {
        hold.unlock();
        return compose_stage_picture(a, scenery, stage);
    }
    const PictureSearch search = p->search;
    p->finished = 0;
    if (search.shown == 0) {
        // Every picture tried failed: as a compose on the spot would leave it.
        hold.unlock();
        settle_picture_search(scenery, k, search);
        paint_backdrop(a, scenery);
        return;
    }
    uint32_t* previous = scenery->backdrop.pixels;
    scenery->backdrop.pixels = p->pixels;
    p->pixels = previous;
    catalogue.picture_choice = k;
    catalogue.picture_untried = 0;
    catalogue.picture_shown = search.shown;
    // The worker's next buffer; taken once per new picture, never per frame.
    if (!p->pixels) p->pixels = static_cast<uint32_t*>(malloc(arena_cells(a) * sizeof(uint32_t)));
    hold.unlock();
    memcpy(scenery->image.pixels, scenery->backdrop.pixels, arena_cells(a) * sizeof(uint32_t));
}

}  // namespace

void compose_stage_picture_prefetched(const Arena& a, Scenery* scenery, PicturePrefetch* p, int32_t stage) {
    if (!scenery) return;
    scenery->catalogue.picture_composed_now = false;  // a new stage start
    compose_prefetched(a, scenery, p, stage);
    scenery->catalogue.picture_composed_now = true;
}

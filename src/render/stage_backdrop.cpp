// The stage pictures' record and the stage reset's drawing, composed here so that
// the backdrop and the stage pictures stay apart: the pictures are drawn over
// graph paper, never the reverse.
#include "render/stage_backdrop.h"
#include <cstdlib>
#include <cstring>
#include "render/stage_pictures.h"

namespace {

void drop_backdrop(StagePictures* s) {
    free(s->backdrop.pixels);
    s->backdrop.pixels = nullptr;
    s->shown = 0;
}

// The search a stage of choice k starts: where the last one stopped for the
// same choice, from the top for a new one.
PictureQuest quest_for(const StagePictures& s, uint64_t k) {
    PictureSearch search = {};
    search.untried = k == s.picture_choice ? s.untried : k;
    search.keep = s.backdrop.pixels ? s.shown : 0;
    search.budget = s.work_budget ? s.work_budget : picture_stage_work;
    return PictureQuest{ k, search };
}

// Nothing to search: no picture left to try, or the saved backdrop's is next.
bool settled(const PictureSearch& search) { return search.untried == 0 || search.untried == search.keep; }

void search_ahead(const StagePictures& s, int32_t stage) {
    if (!s.prefetch || stage >= INT32_MAX) return;
    const PictureQuest next = quest_for(s, stage_picture_choice(s.catalogue, stage + 1));
    if (!settled(next.search)) ask_picture_prefetch(s.prefetch, next);
}

// The record after a search that drew nothing: the saved backdrop stays when its
// picture was next, or goes; what is left to try waits for the next stage start.
void settle_search(StagePictures* s, const PictureSearch& search) {
    if (search.untried > 0 && search.untried == search.keep) {
        s->untried = 0;
        return;
    }
    drop_backdrop(s);
    s->untried = search.untried;
}

// The picture just drawn into the arena image becomes the saved backdrop.
void save_backdrop(const Arena& a, Scenery* scenery, uint64_t shown) {
    StagePictures& s = scenery->pictures;
    drop_backdrop(&s);
    s.untried = 0;
    const size_t count = arena_cells(a);
    s.backdrop.pixels = static_cast<uint32_t*>(malloc(count * sizeof(uint32_t)));
    if (!s.backdrop.pixels) return;
    memcpy(s.backdrop.pixels, scenery->image.pixels, count * sizeof(uint32_t));
    s.shown = shown;
}

// The worker's search, when it has this one: its backdrop is swapped in.
PrefetchAnswer take_prefetched(const Arena& a, Scenery* scenery, const PictureQuest& quest) {
    StagePictures& s = scenery->pictures;
    if (!s.prefetch) return PrefetchNone;
    PictureSearch outcome;
    uint32_t* pixels = s.backdrop.pixels;
    const PrefetchAnswer answer = take_picture_prefetch(s.prefetch, quest, &outcome, &pixels);
    if (answer != PrefetchTaken) return answer;
    if (outcome.shown == 0) {
        settle_search(&s, outcome);
        return PrefetchTaken;
    }
    s.backdrop.pixels = pixels;
    s.shown = outcome.shown;
    s.untried = 0;
    memcpy(scenery->image.pixels, pixels, arena_cells(a) * sizeof(uint32_t));
    return PrefetchTaken;
}

}  // namespace

void scan_stage_pictures(Scenery* scenery, const char* folder) {
    release_stage_pictures(scenery);
    scan_pictures(&scenery->pictures.catalogue, folder, picture_scan_budget, scenery->pictures.halt);
}

void compose_stage_picture(const Arena& a, Scenery* scenery, int32_t stage) {
    if (!scenery || !scenery->image.pixels) return;
    StagePictures& s = scenery->pictures;
    const uint64_t k = stage_picture_choice(s.catalogue, stage);
    if (k != s.picture_choice || s.untried != 0) {
        PictureQuest quest = quest_for(s, k);
        // NOTE: the choice is recorded before any picture is tried, so pictures that
        // failed are not tried again until a stage unlocks a different count.
        s.picture_choice = k;
        s.coming = false;
        if (settled(quest.search)) {
            settle_search(&s, quest.search);
        } else {
            const PrefetchAnswer answer = take_prefetched(a, scenery, quest);
            if (answer == PrefetchComing) {
                // The same quest is asked again at the next stage start, or at Ready.
                s.untried = quest.search.untried;
                s.coming = true;
            } else if (answer == PrefetchNone) {
                const bool drawn = search_picture_backdrop(a, s.catalogue, &quest.search, scenery->image.pixels, s.halt);
                s.attempts += quest.search.attempts;
                if (drawn) save_backdrop(a, scenery, quest.search.shown);
                else settle_search(&s, quest.search);
            }
        }
    }
    search_ahead(s, stage);
}

void start_searching_ahead(const Arena& a, Scenery* scenery, PicturePrefetch* p, int32_t stage) {
    StagePictures& s = scenery->pictures;
    if (s.prefetch || s.catalogue.picture_count < 2 || !start_picture_prefetch(p, a, &s.catalogue)) return;
    s.prefetch = p;
    search_ahead(s, stage);
}

void start_searching_apart(const Arena& a, Scenery* scenery, PicturePrefetch* p) {
    StagePictures& s = scenery->pictures;
    if (s.prefetch || s.catalogue.picture_count == 0 || !start_posted_prefetch(p, a, &s.catalogue)) return;
    s.prefetch = p;
}

bool place_coming_picture(const Arena& a, Scenery* scenery, int32_t stage, bool bare) {
    if (!scenery || !scenery->pictures.prefetch) return false;
    StagePictures& s = scenery->pictures;
    tend_picture_prefetch(s.prefetch);
    if (!s.coming || !bare || !picture_prefetch_finished(*s.prefetch, quest_for(s, s.picture_choice))) return false;
    lay_out_backdrop(a, scenery, stage);
    return true;
}

void release_stage_pictures(Scenery* scenery) {
    if (!scenery) return;
    StagePictures& s = scenery->pictures;
    if (s.prefetch) stop_picture_prefetch(s.prefetch);
    s.prefetch = nullptr;
    release_catalogue(&s.catalogue);
    drop_backdrop(&s);
    s.picture_choice = 0;
    s.untried = 0;
    s.coming = false;
}

void lay_out_backdrop(const Arena& a, Scenery* scenery, int32_t stage) {
    compose_stage_picture(a, scenery, stage);
    paint_backdrop(a, scenery);
}

void apply_stage_reset(const Arena& a, const Match& m, MatchEvents* events, Scenery* scenery) {
    if (events->stage_reset) lay_out_backdrop(a, scenery, m.stage);
    events->stage_reset = false;
}

// The fake keeps one piece of work, as the browser's worker answers the last
// posted; the search itself is the far end's (answer_posted_search).
#include "support/picture_worker_fake.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "platform/picture_worker.h"
#include "render/posted_search.h"
#include "support/scratch_folder.h"

namespace {

// Answers each posted search in the calling process and keeps the result in one static record
// until a test lets it out. post_picture_work finishes the whole search before it returns, so
// poll_picture_work only copies, and only when an answer waits, answers are released and the
// answer size fits. A new post replaces an answer not yet collected, while the release setting
// outlasts posts and cancels.
struct FakeWorker {
    bool answered = false;   // an answer waits to be handed over
    bool releasing = false;  // answers may come
    int posts = 0;
    PostedSearch answer{};
    bool drawn = false;
    std::vector<uint32_t> pixels;
};

FakeWorker& fake() {
    static FakeWorker worker;
    return worker;
}

}  // namespace

void release_fake_answers() { fake().releasing = true; }
void hold_fake_answers() { fake().releasing = false; }
int fake_posts() { return fake().posts; }

bool picture_worker_available() { return true; }

bool post_picture_work(const uint8_t* request, size_t size, const char* const* paths, uint32_t path_count) {
    FakeWorker& w = fake();
    if (size != sizeof(PostedSearch)) return false;
    w.posts++;
    // The request's bytes become the answer record, which the search below then works on in place.
    memcpy(&w.answer, request, size);
    // The folder goes when this function returns, which is late enough because the search runs to
    // its end here.
    ScratchFolder far{ "wimbo-fake-worker" };
    if (far.path.empty()) return false;
    for (uint32_t i = 0; i < path_count; i++) {
        char name[32];
        posted_file_name(posted_first_file(w.answer.search) + i, name, sizeof name);
        far.write(name, read_whole_file(paths[i]));
    }
    w.pixels.assign(arena_cells(w.answer.arena), 0);
    w.drawn = answer_posted_search(&w.answer, (far.path + "/").c_str(), w.pixels.data());
    w.answered = true;
    return true;
}

bool poll_picture_work(uint8_t* answer, size_t answer_size, uint32_t* pixels, size_t pixel_count, bool* has_pixels) {
    FakeWorker& w = fake();
    *has_pixels = false;
    if (!w.answered || !w.releasing || answer_size != sizeof(PostedSearch)) return false;
    // Each answer is handed over once, even when pixel_count does not match and has_pixels stays
    // false.
    w.answered = false;
    memcpy(answer, &w.answer, answer_size);
    if (w.drawn && pixel_count == w.pixels.size()) {
        memcpy(pixels, w.pixels.data(), pixel_count * sizeof(uint32_t));
        *has_pixels = true;
    }
    return true;
}

void cancel_picture_work() { fake().answered = false; }

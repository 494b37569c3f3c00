// Stage pictures searched for ahead on the worker: every stage start shows the
// same backdrop, word for word, as composing on the spot, whether the worker's
// search is over, on its way, for another stage or never asked for; and the
// worker spends no more on failing pictures than the stage start would.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "render/picture_prefetch.h"
#include "render/scenery.h"
#include "render/stage_backdrop.h"
#include "render/stage_pictures.h"
#include "support/jpeg_fixtures.h"
#include "support/scratch_folder.h"

namespace {

std::vector<uint32_t> gradient(int w, int h, uint32_t salt) {
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p[size_t(y) * w + x] = uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | ((x * 7 + y + salt) & 255);
    return p;
}

std::vector<uint8_t> truncated_jpeg(uint32_t salt) {
    std::vector<uint8_t> broken = encode_jpeg(gradient(300, 200, salt), 300, 200, JpegKind::Baseline, 90);
    broken.resize(scan_data_offset(broken) + 3);  // catalogued, but does not decode
    return broken;
}

// One arena seen twice: composed on the spot, and with the worker searching ahead.
struct Side {
    std::vector<uint32_t> image;
    Scenery scenery{};
};

class PicturePrefetchTest : public testing::Test {
protected:
    ScratchFolder scratch{ "wimbo-prefetch-test" };
    std::string folder;
    std::vector<std::string> files;
    Arena arena{};
    Side spot, ahead;
    PicturePrefetch prefetch{};

    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        folder = scratch.path;
        ASSERT_TRUE(size_arena(&arena, 858, 600));
    }
    void TearDown() override {
        release_stage_pictures(&spot.scenery);
        release_stage_pictures(&ahead.scenery);
        stop_picture_prefetch(&prefetch);
        free_arena(&arena);
    }
    void put(const char* name, const std::vector<uint8_t>& bytes) {
        files.push_back(folder + "/" + name);
        ASSERT_TRUE(write_bytes(files.back(), bytes));
    }
    // Both sides scanned, with budget as each stage start's (0: the game's); the
    // worker searches ahead for the stage after `stage`.
    void open_sides(int32_t stage = 0, uint64_t budget = 0) {
        for (Side* s : { &spot, &ahead }) {
            s->image.assign(size_t(arena.height + 1) * arena.stride, 0x00123456u);
            s->scenery.image.pixels = s->image.data();
            scan_stage_pictures(&s->scenery, folder.c_str());
            s->scenery.pictures.work_budget = budget;
        }
        start_searching_ahead(arena, &ahead.scenery, &prefetch, stage);
        ASSERT_EQ(ahead.scenery.pictures.prefetch, &prefetch);
    }
    // A stage reset on both sides, trails and all wiped first.
    void start_stage(int32_t stage) {
        for (Side* s : { &spot, &ahead }) {
            std::fill(s->image.begin(), s->image.end(), 0x00654321u);
            lay_out_backdrop(arena, &s->scenery, stage);
        }
    }
    void expect_same(int32_t stage) {
        const StagePictures& a = ahead.scenery.pictures;
        const StagePictures& s = spot.scenery.pictures;
        EXPECT_EQ(a.picture_choice, s.picture_choice) << "stage " << stage;
        EXPECT_EQ(a.untried, s.untried) << "stage " << stage;
        EXPECT_EQ(a.shown, s.shown) << "stage " << stage;
        EXPECT_TRUE(ahead.image == spot.image) << "arena image differs at stage " << stage;
        ASSERT_EQ(a.backdrop.pixels != nullptr, s.backdrop.pixels != nullptr) << "stage " << stage;
        if (s.backdrop.pixels) {
            const size_t bytes = spot.image.size() * sizeof(uint32_t);
            EXPECT_EQ(memcmp(a.backdrop.pixels, s.backdrop.pixels, bytes), 0) << "saved backdrop differs at stage " << stage;
        }
    }
    // Waits until the worker is idle, its search over.
    void settle() {
        std::unique_lock<std::mutex> hold(prefetch.lock);
        prefetch.done.wait(hold, [this] { return !prefetch.is_asked && !prefetch.is_working; });
    }
    uint64_t worker_attempts() {
        std::lock_guard<std::mutex> hold(prefetch.lock);
        return prefetch.attempts;
    }
};

TEST_F(PicturePrefetchTest, EveryStageStartShowsWhatComposingOnTheSpotShows) {
    put("a.jpg", encode_jpeg(gradient(300, 200, 1), 300, 200, JpegKind::Baseline, 90));
    put("b.jpg", truncated_jpeg(2));
    put("c.jpg", encode_jpeg(gradient(120, 260, 3), 120, 260, JpegKind::Progressive, 80));
    put("d.jpg", encode_jpeg(gradient(90, 90, 4), 90, 90, JpegKind::Gray, 95));
    open_sides();
    ASSERT_EQ(ahead.scenery.pictures.catalogue.picture_count, 4u);

    enum Wait { Settled, Racing };
    struct Start {
        int32_t stage;
        Wait wait;  // whether the worker finished the next stage's search before this start
    };
    // Advances through every picture (the broken second falls back to the first),
    // a replay, a restart to stage 1, stages of the same picture, and stage
    // starts that come while the worker is still at it.
    const Start starts[] = { { 1, Settled }, { 2, Settled }, { 3, Settled }, { 4, Settled }, { 4, Settled },
                             { 5, Settled }, { 6, Settled }, { 1, Settled }, { 4, Settled }, { 7, Settled },
                             { 8, Settled }, { 9, Settled }, { 10, Racing }, { 13, Settled }, { 1, Settled },
                             { 2, Racing },  { 3, Racing },  { 4, Racing },  { 7, Racing },  { 3, Settled } };
    for (const Start& s : starts) {
        if (s.wait == Settled) settle();
        start_stage(s.stage);
        expect_same(s.stage);
    }
}

TEST_F(PicturePrefetchTest, WithEveryPictureBrokenThePaperStaysPlain) {
    put("a.jpg", truncated_jpeg(5));
    put("b.jpg", truncated_jpeg(6));
    open_sides();
    for (int32_t stage : { 1, 4, 5, 1 }) {
        settle();
        start_stage(stage);
        expect_same(stage);
        EXPECT_EQ(ahead.scenery.pictures.backdrop.pixels, nullptr);
    }
}

// A folder of failing pictures costs the worker no more than it costs the stage
// starts: each search ahead spends one stage start's budget, and once it is
// over the worker rests until the next stage start asks for another, however
// long the game waits at Ready. With the budget spent the search goes on at the next start, which
// takes the worker's outcome, so both sides stay in step.
TEST_F(PicturePrefetchTest, TheWorkerSpendsOneStageStartsBudgetAndRests) {
    put("a.jpg", encode_jpeg(gradient(300, 200, 11), 300, 200, JpegKind::Baseline, 90));
    for (int i = 0; i < 11; i++) {
        char name[16];
        snprintf(name, sizeof name, "b%02d.jpg", i);
        put(name, truncated_jpeg(20 + uint32_t(i)));
    }
    const uint64_t per_start = 4;  // each truncated file costs the least an attempt counts
    open_sides(30, per_start * picture_attempt_least_cost);
    ASSERT_EQ(spot.scenery.pictures.catalogue.picture_count, 12u);
    settle();  // stage 31's search (the first of choice 11), made before it starts
    EXPECT_EQ(worker_attempts(), per_start);
    // Choice 11 reaches a at its third start; choice 12 has one more broken
    // file above the ten, spends its first start on four of them (plain paper),
    // and comes down to a again at its third.
    const struct {
        int32_t stage;
        uint64_t untried;  // after the start
        uint64_t shown;
    } starts[] = { { 31, 7, 0 }, { 32, 3, 0 }, { 33, 0, 1 }, { 34, 8, 0 }, { 35, 4, 0 }, { 36, 0, 1 } };
    uint64_t spot_attempts = 0;
    for (const auto& s : starts) {
        settle();
        start_stage(s.stage);
        expect_same(s.stage);
        EXPECT_EQ(spot.scenery.pictures.untried, s.untried) << "stage " << s.stage;
        EXPECT_EQ(spot.scenery.pictures.shown, s.shown) << "stage " << s.stage;
        EXPECT_EQ(ahead.scenery.pictures.attempts, 0u) << "the worker did stage " << s.stage << "'s search";
        EXPECT_LE(spot.scenery.pictures.attempts - spot_attempts, per_start) << "stage " << s.stage;
        spot_attempts = spot.scenery.pictures.attempts;
    }
    settle();
    // Every search the stage starts needed and no other (the stage after the
    // last has the same choice, its search over: nothing is asked).
    EXPECT_EQ(worker_attempts(), spot.scenery.pictures.attempts);
}

TEST_F(PicturePrefetchTest, StopsWhileWorkingAndAgainAndWithoutAStart) {
    put("a.jpg", encode_jpeg(gradient(400, 300, 6), 400, 300, JpegKind::Baseline, 90));
    put("b.jpg", encode_jpeg(gradient(400, 300, 7), 400, 300, JpegKind::Baseline, 90));
    open_sides(3);  // the worker is on the second picture
    stop_picture_prefetch(&prefetch);
    EXPECT_FALSE(prefetch.running);
    EXPECT_EQ(prefetch.pixels, nullptr);
    stop_picture_prefetch(&prefetch);
    // A stopped prefetch: every stage start searches on the spot.
    start_stage(4);
    expect_same(4);
    PicturePrefetch never{};
    stop_picture_prefetch(&never);
}

// The process's address space, in bytes, as the kernel counts it for RLIMIT_AS.
static size_t address_space_bytes() {
    unsigned long pages = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    const bool read = fscanf(f, "%lu", &pages) == 1;
    fclose(f);
    return read ? pages * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

// Starts a prefetch with room for the backdrop buffer and none for a thread's
// stack of megabytes; ends the process: 0 when no thread started and nothing
// was kept, 1 when a thread started anyway (the limit too loose), 2 when memory
// was kept, 3 when no limit could be set.
[[noreturn]] void start_with_no_room_for_a_thread(const Arena& arena, const PictureCatalogue& catalogue) {
    const size_t used = address_space_bytes();
    const rlimit tight = { used + 3 * arena_cells(arena) * sizeof(uint32_t), RLIM_INFINITY };
    if (used == 0 || setrlimit(RLIMIT_AS, &tight) != 0) _exit(3);
    PicturePrefetch refused{};
    const bool started = start_picture_prefetch(&refused, arena, &catalogue);
    const bool clean = !refused.running && refused.pixels == nullptr;
    stop_picture_prefetch(&refused);
    _exit(started ? 1 : clean ? 0 : 2);
}

// A machine out of threads (here: no address space left for a thread's stack)
// leaves the game without the prefetch, composing every stage on the spot; it
// must never end the program.
TEST_F(PicturePrefetchTest, AThreadRefusedLeavesItOffAndEndsNothing) {
    put("a.jpg", encode_jpeg(gradient(400, 300, 8), 400, 300, JpegKind::Baseline, 90));
    put("b.jpg", encode_jpeg(gradient(400, 300, 9), 400, 300, JpegKind::Baseline, 90));
    Scenery listed{};
    scan_stage_pictures(&listed, folder.c_str());
    // NOTE: in a process started afresh: a forked one keeps the stacks that
    // other tests' threads left behind, and a new thread takes one of those
    // without asking for address space.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_with_no_room_for_a_thread(arena, listed.pictures.catalogue), testing::ExitedWithCode(0), "")
        << "1: a thread started anyway (limit too loose), 2: memory kept, 3: no limit";
    release_stage_pictures(&listed);
    // The game's side: the stages still show their pictures, composed on the spot.
    open_sides();
    start_stage(1);
    expect_same(1);
}

}  // namespace

// Stage pictures decoded ahead on the worker: every stage start shows the same
// backdrop, word for word, as composing on the spot, whether the prefetched
// backdrop is ready, on its way, for another stage or never asked for.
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

// One arena seen twice: composed on the spot, and through the prefetch.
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
        stop_picture_prefetch(&prefetch);
        release_pictures(&spot.scenery);
        release_pictures(&ahead.scenery);
        free_arena(&arena);
    }
    void put(const char* name, const std::vector<uint8_t>& bytes) {
        files.push_back(folder + "/" + name);
        ASSERT_TRUE(write_bytes(files.back(), bytes));
    }
    void open_sides() {
        for (Side* s : { &spot, &ahead }) {
            s->image.assign(size_t(arena.height + 1) * arena.stride, 0x00123456u);
            s->scenery.image.pixels = s->image.data();
            scan_pictures(&s->scenery.catalogue, folder.c_str());
        }
        ASSERT_TRUE(start_picture_prefetch(&prefetch, arena, &ahead.scenery.catalogue));
    }
    // A stage reset on both sides, trails and all wiped first.
    void start_stage(int32_t stage) {
        for (Side* s : { &spot, &ahead }) std::fill(s->image.begin(), s->image.end(), 0x00654321u);
        compose_stage_picture(arena, &spot.scenery, stage);
        paint_backdrop(arena, &spot.scenery);
        compose_stage_picture_prefetched(arena, &ahead.scenery, &prefetch, stage);
        paint_backdrop(arena, &ahead.scenery);
    }
    void expect_same(int32_t stage) {
        EXPECT_EQ(ahead.scenery.catalogue.picture_choice, spot.scenery.catalogue.picture_choice) << "stage " << stage;
        EXPECT_TRUE(ahead.image == spot.image) << "arena image differs at stage " << stage;
        ASSERT_EQ(ahead.scenery.backdrop.pixels != nullptr, spot.scenery.backdrop.pixels != nullptr) << "stage " << stage;
        if (spot.scenery.backdrop.pixels) {
            const size_t bytes = spot.image.size() * sizeof(uint32_t);
            EXPECT_EQ(memcmp(ahead.scenery.backdrop.pixels, spot.scenery.backdrop.pixels, bytes), 0)
                << "saved backdrop differs at stage " << stage;
        }
    }
    // Waits until the worker is idle, the prefetched backdrop made.
    void settle() {
        std::unique_lock<std::mutex> hold(prefetch.lock);
        prefetch.done.wait(hold, [this] { return prefetch.wanted == 0 && prefetch.working == 0; });
    }
};

TEST_F(PicturePrefetchTest, EveryStageStartShowsWhatComposingOnTheSpotShows) {
    put("a.jpg", encode_jpeg(gradient(300, 200, 1), 300, 200, JpegKind::Baseline, 90));
    std::vector<uint8_t> broken = encode_jpeg(gradient(300, 200, 2), 300, 200, JpegKind::Baseline, 90);
    broken.resize(scan_data_offset(broken) + 3);  // catalogued, but does not decode
    put("b.jpg", broken);
    put("c.jpg", encode_jpeg(gradient(120, 260, 3), 120, 260, JpegKind::Progressive, 80));
    put("d.jpg", encode_jpeg(gradient(90, 90, 4), 90, 90, JpegKind::Gray, 95));
    open_sides();
    ASSERT_EQ(ahead.scenery.catalogue.picture_count, 4u);

    enum Wait { Settled, Racing };
    struct Start {
        int32_t stage;
        Wait wait;  // whether the worker finished the next stage's backdrop before this start
    };
    // Advances through every picture (the broken second falls back to the first),
    // a replay, a restart to stage 1 with the third picture prefetched for it,
    // that backdrop kept for a later stage 7, and stage starts that come while
    // the worker is still at it.
    const Start starts[] = { { 1, Settled }, { 2, Settled }, { 3, Settled }, { 4, Settled }, { 4, Settled },
                             { 5, Settled }, { 6, Settled }, { 1, Settled }, { 4, Settled }, { 7, Settled },
                             { 8, Settled }, { 9, Settled }, { 10, Racing }, { 13, Settled }, { 1, Settled },
                             { 2, Racing },  { 3, Racing },  { 4, Racing },  { 7, Racing },  { 3, Settled } };
    for (const Start& s : starts) {
        if (s.wait == Settled) settle();
        start_stage(s.stage);
        expect_same(s.stage);
        prefetch_next_stage_picture(&prefetch, s.stage);
    }
}

TEST_F(PicturePrefetchTest, WithEveryPictureBrokenThePaperStaysPlain) {
    std::vector<uint8_t> broken = encode_jpeg(gradient(64, 64, 5), 64, 64, JpegKind::Baseline, 90);
    broken.resize(scan_data_offset(broken) + 3);
    put("a.jpg", broken);
    put("b.jpg", broken);
    open_sides();
    for (int32_t stage : { 1, 4, 5, 1 }) {
        settle();
        start_stage(stage);
        expect_same(stage);
        EXPECT_EQ(ahead.scenery.backdrop.pixels, nullptr);
        prefetch_next_stage_picture(&prefetch, stage);
    }
}

// The game's stage start: the prefetch's compose, then the stage reset's own
// (lay_out_backdrop). Together they decode one picture at most; the worker goes
// on down the catalogue meanwhile, and the next start takes what it found.
TEST_F(PicturePrefetchTest, AStageStartDecodesOnePictureAndTheWorkerGoesOn) {
    std::vector<uint8_t> broken = encode_jpeg(gradient(300, 200, 10), 300, 200, JpegKind::Baseline, 90);
    broken.resize(scan_data_offset(broken) + 3);
    put("a.jpg", encode_jpeg(gradient(300, 200, 11), 300, 200, JpegKind::Baseline, 90));
    for (const char* name : { "b.jpg", "c.jpg", "d.jpg" }) put(name, broken);
    open_sides();
    PictureCatalogue& catalogue = ahead.scenery.catalogue;
    compose_stage_picture_prefetched(arena, &ahead.scenery, &prefetch, 10);
    lay_out_backdrop(arena, &ahead.scenery, 10);
    EXPECT_EQ(catalogue.picture_untried, 3u) << "d alone is tried";
    EXPECT_EQ(ahead.scenery.backdrop.pixels, nullptr);
    prefetch_next_stage_picture(&prefetch, 10);  // stage 11 has the same choice, its search not over
    settle();
    compose_stage_picture_prefetched(arena, &ahead.scenery, &prefetch, 11);
    lay_out_backdrop(arena, &ahead.scenery, 11);
    EXPECT_EQ(catalogue.picture_untried, 0u);
    EXPECT_EQ(catalogue.picture_shown, 1u) << "a, found by the worker";
    // The same as composing a on the spot.
    compose_stage_picture(arena, &spot.scenery, 1);
    paint_backdrop(arena, &spot.scenery);
    EXPECT_TRUE(ahead.image == spot.image);
}

TEST_F(PicturePrefetchTest, StopsWhileWorkingAndAgainAndWithoutAStart) {
    put("a.jpg", encode_jpeg(gradient(400, 300, 6), 400, 300, JpegKind::Baseline, 90));
    put("b.jpg", encode_jpeg(gradient(400, 300, 7), 400, 300, JpegKind::Baseline, 90));
    open_sides();
    start_stage(1);
    prefetch_next_stage_picture(&prefetch, 3);  // the worker is on the second picture
    stop_picture_prefetch(&prefetch);
    EXPECT_FALSE(prefetch.running);
    EXPECT_EQ(prefetch.pixels, nullptr);
    stop_picture_prefetch(&prefetch);
    // A stopped prefetch composes on the spot.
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
    scan_pictures(&listed.catalogue, folder.c_str());
    // NOTE: in a process started afresh: a forked one keeps the stacks that
    // other tests' threads left behind, and a new thread takes one of those
    // without asking for address space.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_with_no_room_for_a_thread(arena, listed.catalogue), testing::ExitedWithCode(0), "")
        << "1: a thread started anyway (limit too loose), 2: memory kept, 3: no limit";
    release_pictures(&listed);
    // The game's side: the stages still show their pictures, composed on the spot.
    open_sides();
    start_stage(1);
    expect_same(1);
}

}  // namespace

// The stage pictures with a worker apart (the browser's): every stage's search
// is posted, the first stage's included, and a stage start never waits. When
// the answers come before each stage start, every stage shows what composing on
// the spot shows, word for word; when one comes late, the stage shows plain
// paper until it does, and at Ready it is then laid out as the spot's. Built
// with a fake worker (tests/support/picture_worker_fake.cpp) that decides when
// an answer comes.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "render/picture_prefetch.h"
#include "render/scenery.h"
#include "render/stage_backdrop.h"
#include "render/stage_pictures.h"
#include "support/picture_worker_fake.h"
#include "support/scratch_folder.h"

namespace {

std::string fixture(const char* name) { return read_whole_file(std::string(WIMBO_TEST_FIXTURES) + "/pictures/" + name); }

struct Side {
    std::vector<uint32_t> image;
    Scenery scenery{};
};

class PostedPrefetchTest : public testing::Test {
protected:
    ScratchFolder pictures{ "wimbo-posted-prefetch" };
    Arena arena{};
    Side spot, apart;
    PicturePrefetch prefetch{};
    std::vector<uint32_t> paper;

    void SetUp() override {
        ASSERT_FALSE(pictures.path.empty());
        const std::string apple = fixture("apple.jpg"), zebra = fixture("zebra.jpg"), gray = fixture("gray.jpg");
        ASSERT_FALSE(apple.empty() || zebra.empty() || gray.empty());
        pictures.write("1-apple.jpg", apple);
        pictures.write("2-truncated.jpg", apple.substr(0, apple.size() / 2));
        pictures.write("3-zebra.jpg", zebra);
        pictures.write("4-gray.jpg", gray);
        ASSERT_TRUE(size_arena(&arena, 858, 600));
        paper.assign(arena_cells(arena), 0);
        paint_graph_paper(arena, paper.data());
        for (Side* s : { &spot, &apart }) {
            s->image.assign(arena_cells(arena), 0x00123456u);
            s->scenery.image.pixels = s->image.data();
            scan_stage_pictures(&s->scenery, pictures.path.c_str());
        }
        hold_fake_answers();
        start_searching_apart(arena, &apart.scenery, &prefetch);
        ASSERT_EQ(apart.scenery.pictures.prefetch, &prefetch);
    }
    void TearDown() override {
        release_stage_pictures(&spot.scenery);
        release_stage_pictures(&apart.scenery);
        free_arena(&arena);
    }
    // The worker's answers come, each one's next search posted, until none is left.
    void answer_all() {
        release_fake_answers();
        for (int i = 0; i < 16; i++) tend_picture_prefetch(&prefetch);
        hold_fake_answers();
    }
    void expect_same(int32_t stage) {
        const StagePictures& a = apart.scenery.pictures;
        const StagePictures& s = spot.scenery.pictures;
        EXPECT_FALSE(a.coming) << "stage " << stage;
        EXPECT_EQ(a.picture_choice, s.picture_choice) << "stage " << stage;
        EXPECT_EQ(a.untried, s.untried) << "stage " << stage;
        EXPECT_EQ(a.shown, s.shown) << "stage " << stage;
        EXPECT_TRUE(apart.image == spot.image) << "arena image differs at stage " << stage;
    }
};

// The first stage's search can only be posted at its start: it comes at Ready.
void place_at_ready(const Arena& arena, Scenery* scenery, int32_t stage) {
    release_fake_answers();
    for (int i = 0; i < 16 && scenery->pictures.coming; i++) place_coming_picture(arena, scenery, stage, true);
    hold_fake_answers();
}

// A match's stages in order: each stage start asks for the next one's search.
TEST_F(PostedPrefetchTest, AnswersInTimeShowWhatComposingOnTheSpotShows) {
    lay_out_backdrop(arena, &spot.scenery, 1);
    lay_out_backdrop(arena, &apart.scenery, 1);
    ASSERT_TRUE(apart.scenery.pictures.coming);
    place_at_ready(arena, &apart.scenery, 1);
    expect_same(1);
    for (int32_t stage = 2; stage <= 16; stage++) {
        answer_all();
        lay_out_backdrop(arena, &spot.scenery, stage);
        lay_out_backdrop(arena, &apart.scenery, stage);
        expect_same(stage);
    }
    EXPECT_EQ(spot.scenery.pictures.shown, 4u);
    EXPECT_EQ(apart.scenery.pictures.attempts, 0u) << "a stage start searched on the spot";
}

// Starts out of order (a replay, R back to the first stage): each is late.
constexpr int32_t stages[] = { 1, 4, 7, 8, 10, 13, 1, 5, 4, 16 };

TEST_F(PostedPrefetchTest, ALateAnswerShowsPlainPaperThenThePictureAtReady) {
    int late = 0;
    for (int32_t stage : stages) {
        lay_out_backdrop(arena, &spot.scenery, stage);
        lay_out_backdrop(arena, &apart.scenery, stage);
        if (apart.scenery.pictures.coming) {
            late++;
            EXPECT_TRUE(apart.image == paper) << "stage " << stage << " waits on something else than plain paper";
            EXPECT_FALSE(place_coming_picture(arena, &apart.scenery, stage, true)) << "placed before the answer came";
            release_fake_answers();
            bool placed = false;
            for (int i = 0; i < 16 && !placed; i++) placed = place_coming_picture(arena, &apart.scenery, stage, true);
            hold_fake_answers();
            EXPECT_TRUE(placed) << "stage " << stage;
        }
        expect_same(stage);
    }
    EXPECT_GE(late, 3);
    EXPECT_EQ(apart.scenery.pictures.attempts, 0u) << "a stage start searched on the spot";
}

// Once a match runs, a late answer waits for the next stage start.
TEST_F(PostedPrefetchTest, ALateAnswerWhileRunningWaitsForTheNextStageStart) {
    lay_out_backdrop(arena, &apart.scenery, 1);
    ASSERT_TRUE(apart.scenery.pictures.coming);
    release_fake_answers();
    for (int i = 0; i < 4; i++) EXPECT_FALSE(place_coming_picture(arena, &apart.scenery, 1, false));
    EXPECT_TRUE(apart.image == paper);
    lay_out_backdrop(arena, &apart.scenery, 2);
    lay_out_backdrop(arena, &spot.scenery, 2);
    expect_same(2);
}

}  // namespace

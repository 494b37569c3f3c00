// A search posted to a worker apart (the browser's Web Worker) ends as the same
// search run on the spot: the files sent under their indices, the record
// there and back, give the same outcome, cost and backdrop word for word,
// fallback and the picture to keep included. The pictures are fixtures.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "render/posted_search.h"
#include "render/scenery.h"
#include "render/stage_backdrop.h"
#include "render/stage_pictures.h"
#include "support/scratch_folder.h"

namespace {

std::string fixture(const char* name) { return read_whole_file(std::string(WIMBO_TEST_FIXTURES) + "/pictures/" + name); }

struct PostedCase {
    const char* what;
    uint64_t untried, keep;
    uint64_t shown;  // where pictures are decoded
};

TEST(PostedSearch, EndsAsTheSearchOnTheSpot) {
#if !WIMBO_DECODES_PICTURES
    GTEST_SKIP() << "this build's probe passes no picture: nothing is posted";
#endif
    const std::string apple = fixture("apple.jpg"), zebra = fixture("zebra.jpg");
    ASSERT_FALSE(apple.empty() || zebra.empty());
    ScratchFolder pictures{ "wimbo-posted-pictures" };
    ASSERT_FALSE(pictures.path.empty());
    // In name order: a good picture, one cut in half (catalogued by its header,
    // failing in its data), another good one, then a file of zeros past a good header.
    pictures.write("1-apple.jpg", apple);
    pictures.write("2-truncated.jpg", apple.substr(0, apple.size() / 2));
    pictures.write("3-zebra.jpg", zebra);
    pictures.write("4-cut.jpg", zebra.substr(0, zebra.size() / 2) + std::string(zebra.size(), '\0'));
    PictureCatalogue catalogue = {};
    scan_pictures(&catalogue, pictures.path.c_str());
    ASSERT_EQ(catalogue.picture_count, 4u);
    Arena arena{};
    ASSERT_TRUE(size_arena(&arena, 800, 600));
    const size_t cells = arena_cells(arena);

    const PostedCase cases[] = {
        { "the top picture decodes", 3, 0, 3 },
        { "a file cut in half falls back to the one below", 2, 0, 1 },
        { "a file failing late in its data falls back", 4, 0, 3 },
        { "the search stops at the picture kept", 2, 1, 0 },
        { "only the picture kept is left", 1, 1, 0 },
        { "a lower choice than the picture kept", 1, 3, 1 },
        { "a lower choice whose picture is broken falls back below it", 2, 4, 1 },
    };
    for (const PostedCase& c : cases) {
        SCOPED_TRACE(c.what);
        PictureSearch asked = {};
        asked.untried = c.untried;
        asked.keep = c.keep;
        asked.budget = picture_stage_work;

        PictureSearch spot = asked;
        std::vector<uint32_t> spot_pixels(cells, 0x00123456u);
        const bool spot_drawn = search_picture_backdrop(arena, catalogue, &spot, spot_pixels.data(), nullptr);

        // The far end: the files it is sent, under their indices, in a folder of its own.
        std::vector<char> room(c.untried * picture_path_capacity);
        char (*paths)[picture_path_capacity] = reinterpret_cast<char (*)[picture_path_capacity]>(room.data());
        const uint32_t count = post_search_files(catalogue, asked, paths);
        ASSERT_EQ(count, c.untried - posted_first_file(asked));
        ScratchFolder far{ "wimbo-posted-far" };
        for (uint32_t i = 0; i < count; i++) {
            char name[32];
            posted_file_name(posted_first_file(asked) + i, name, sizeof name);
            far.write(name, read_whole_file(paths[i]));
        }
        PostedSearch request = posted_search(arena, asked);
        EXPECT_EQ(request.arena.occupancy, nullptr);
        std::vector<uint32_t> far_pixels(cells, 0x00654321u);
        const bool far_drawn = answer_posted_search(&request, (far.path + "/").c_str(), far_pixels.data());

        EXPECT_EQ(far_drawn, spot_drawn);
        EXPECT_EQ(request.search.shown, spot.shown);
        EXPECT_EQ(request.search.untried, spot.untried);
        EXPECT_EQ(request.search.work, spot.work);
        EXPECT_EQ(request.search.attempts, spot.attempts);
        EXPECT_TRUE(far_pixels == spot_pixels);
        EXPECT_EQ(spot.shown, c.shown);
    }
    free_arena(&arena);
    release_catalogue(&catalogue);
}

}  // namespace

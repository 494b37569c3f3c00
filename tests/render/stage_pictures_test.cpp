// Stage pictures end to end: the catalogue scan and its order, placement and
// blending of a picture in the arena, the choice by stage with its fallbacks,
// and the saved backdrop.
#include <gtest/gtest.h>
#include <atomic>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/jpeg.h"
#include "render/scenery.h"
#include "render/stage_backdrop.h"
#include "render/stage_pictures.h"
#include "support/jpeg_bombs.h"
#include "support/jpeg_fixtures.h"
#include "support/scratch_folder.h"

namespace {

constexpr uint32_t black = 0x00000000u;
constexpr uint32_t white = 0x00FFFFFFu;

// A temporary images folder and a 600 x 280 arena with its image.
class PicturesStage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        folder = scratch.path;
        arena.width = 600;
        arena.height = 280;
        arena.stride = 601;
        image.assign(601 * 281, 0xFFFFFFFFu);
        scenery.image.pixels = image.data();
    }
    void TearDown() override {
        release_stage_pictures(&scenery);
    }
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(write_bytes(folder + "/" + name, bytes));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (uint64_t i = 0; i < scenery.pictures.catalogue.picture_count; i++) list.push_back(scenery.pictures.catalogue.picture_names[i]);
        return list;
    }
    uint32_t pixel(int32_t x, int32_t y) const { return image[static_cast<size_t>(cell_index(arena, x, y))]; }
    // Plain graph paper, by the rule, independent of paint_backdrop.
    static uint32_t paper_at(const Arena& a, int32_t x, int32_t y) {
        if (x == 0 || y == 0 || x == a.width || y == a.height) return border_colour;
        if (x % 10 == 0 || y % 10 == 0) return lattice_line_colour;
        return paper_colour;
    }
    bool shows_plain_paper() const {
        for (int32_t y = 0; y <= arena.height; y++)
            for (int32_t x = 0; x <= arena.width; x++)
                if (pixel(x, y) != paper_at(arena, x, y)) return false;
        return true;
    }

    ScratchFolder scratch{ "wimbo-images" };
    std::string folder;
    Arena arena = {};
    std::vector<uint32_t> image;
    Scenery scenery = {};
};

TEST_F(PicturesStage, ScanKeepsJpegFilesOnlyInCaseInsensitiveOrder) {
    const std::vector<uint8_t> good = solid_jpeg(black, 8, 8);
    ASSERT_FALSE(good.empty());
    for (const char* name : { "b.jpg", "c.JPEG", "a.jpg", "A.jpg", "d.Jpeg", "img2.jpg", "img10.jpg", "_u.jpg",
                              "x.jpg.txt", "e.jpe", "jpg", "notes.txt", ".jpeg" })
        put(name, good);
    put("broken.jpg", { 'n', 'o', 'p', 'e' });
    put("zero.jpg", {});
    ASSERT_EQ(mkdir((folder + "/photos.jpg").c_str(), 0700), 0);
    put("photos.jpg/inside.jpg", good);
    ASSERT_EQ(symlink((folder + "/a.jpg").c_str(), (folder + "/link.jpg").c_str()), 0);
    ASSERT_EQ(symlink((folder + "/gone.jpg").c_str(), (folder + "/dangling.jpg").c_str()), 0);
    ASSERT_EQ(symlink((folder + "/photos.jpg").c_str(), (folder + "/dir-link.jpg").c_str()), 0);

    scan_stage_pictures(&scenery, folder.c_str());
    const std::vector<std::string> expect = { ".jpeg", "A.jpg", "a.jpg", "b.jpg", "c.JPEG", "d.Jpeg",
                                              "img10.jpg", "img2.jpg", "link.jpg", "_u.jpg" };
    EXPECT_EQ(names(), expect);
    EXPECT_EQ(std::string(scenery.pictures.catalogue.pictures_folder), folder + "/");
    EXPECT_EQ(scenery.pictures.picture_choice, 0u);
}

// Stage 1 shows the first: the apple, whose upper case A-umlaut comes before O-umlaut.
TEST_F(PicturesStage, ScanOrdersNamesBeyondAsciiAsWindowsDoes) {
    const std::vector<uint8_t> good = solid_jpeg(black, 8, 8);
    ASSERT_FALSE(good.empty());
    for (const char* name : { "\xC3\x96l.jpg", "\xFF.jpg", "\xC3\xA4pfel.jpg", "Zebra.jpg" }) put(name, good);
    scan_stage_pictures(&scenery, folder.c_str());
    const std::vector<std::string> expect = { "Zebra.jpg", "\xC3\xA4pfel.jpg", "\xC3\x96l.jpg", "\xFF.jpg" };
    EXPECT_EQ(names(), expect);
}

std::string numbered_name(int i) {
    char name[32];
    snprintf(name, sizeof name, "p%d.jpg", 100 + i);
    return name;
}

TEST_F(PicturesStage, ScanGrowsPastEveryCapacityStep) {
    const std::vector<uint8_t> good = solid_jpeg(white, 8, 8);
    for (int i = 39; i >= 0; i--) put(numbered_name(i), good);
    scan_stage_pictures(&scenery, (folder + "/").c_str());
    ASSERT_EQ(scenery.pictures.catalogue.picture_count, 40u);
    for (int i = 0; i < 40; i++) EXPECT_EQ(names()[static_cast<size_t>(i)], numbered_name(i));
}

// A picture whose header carries `kilobytes` of comments.
std::vector<uint8_t> with_metadata(uint32_t colour, int kilobytes) {
    std::vector<uint8_t> j = solid_jpeg(colour, 64, 64);
    std::vector<uint8_t> comment = { 0xFF, 0xFE, 0x04, 0x02 };  // 1024 bytes of comment and the length
    comment.resize(4 + 1024, 'x');
    for (int i = 0; i < kilobytes; i++) j.insert(j.begin() + 2, comment.begin(), comment.end());
    return j;
}

// The probes stop once they have read the scan's budget; the files later in
// name order are left out, whatever order the folder lists them in.
TEST_F(PicturesStage, ScanProbesInNameOrderUntilItsBudgetIsRead) {
    for (const char* name : { "e.jpg", "d.jpg", "c.jpg", "b.jpg", "a.jpg" }) put(name, with_metadata(black, 300));
    const uint64_t budget = 700 * 1024;
    scan_pictures(&scenery.pictures.catalogue, folder.c_str(), budget);
    const std::vector<std::string> expect = { "a.jpg", "b.jpg", "c.jpg" };
    EXPECT_EQ(names(), expect);
    EXPECT_GE(scenery.pictures.catalogue.scan_bytes, budget);
    EXPECT_LT(scenery.pictures.catalogue.scan_bytes, budget + 400 * 1024);
    scan_pictures(&scenery.pictures.catalogue, folder.c_str());
    EXPECT_EQ(scenery.pictures.catalogue.picture_count, 5u);
}

// Files of the start marker and a hole of 20 GB (nothing written) are refused
// at their third byte: one small read each.
TEST_F(PicturesStage, SparseFilesCostTheScanOneSmallReadEach) {
    for (int i = 0; i < 200; i++) {
        char name[32];
        snprintf(name, sizeof name, "/s%03d.jpg", i);
        FILE* f = fopen((folder + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite("\xFF\xD8", 1, 2, f), 2u);
        ASSERT_EQ(ftruncate(fileno(f), off_t(20) << 30), 0);
        fclose(f);
    }
    put("z.jpg", solid_jpeg(black, 64, 64));
    scan_stage_pictures(&scenery, folder.c_str());
    EXPECT_EQ(names(), std::vector<std::string>{ "z.jpg" });
    EXPECT_LE(scenery.pictures.catalogue.scan_bytes, 201 * picture_probe_least_cost);
}

TEST_F(PicturesStage, MissingFolderGivesAnEmptyCatalogueAndPlainPaper) {
    scan_stage_pictures(&scenery, (folder + "/no-such-folder").c_str());
    EXPECT_EQ(scenery.pictures.catalogue.picture_count, 0u);
    EXPECT_EQ(scenery.pictures.catalogue.picture_names, nullptr);
    compose_stage_picture(arena, &scenery, 1);
    paint_backdrop(arena, &scenery);
    EXPECT_TRUE(shows_plain_paper());
    EXPECT_EQ(scenery.pictures.backdrop.pixels, nullptr);
}

struct PlacementCase {
    int32_t arena_w, arena_h;
    uint32_t pw, ph;
    PicturePlacement expect;
};

TEST(PicturesPlacement, WorkedSizesAndOffsets) {
    const PlacementCase cases[] = {
        { 600, 280, 1000, 500, { 260, 130, 170, 75 } },
        { 600, 280, 500, 1000, { 130, 260, 235, 10 } },
        { 600, 280, 1, 1, { 260, 260, 170, 10 } },
        { 1340, 750, 6000, 4000, { 697, 465, 321, 142 } },
        // Products that come out a hair below a whole number in double precision
        // truncate down: 26 * (697.5 / 39) and 13 * (465 / 13) are 464.99999999999994.
        { 1340, 750, 39, 26, { 697, 464, 321, 143 } },
        { 1000, 500, 13, 13, { 464, 464, 268, 18 } },
        // A sliver never becomes narrower than one pixel.
        { 600, 280, 5000, 1, { 260, 1, 170, 139 } },
    };
    for (const PlacementCase& c : cases) {
        Arena a = {};
        a.width = c.arena_w;
        a.height = c.arena_h;
        a.stride = c.arena_w + 1;
        const PicturePlacement p = place_picture(a, c.pw, c.ph);
        EXPECT_EQ(p.w, c.expect.w) << c.pw << "x" << c.ph;
        EXPECT_EQ(p.h, c.expect.h) << c.pw << "x" << c.ph;
        EXPECT_EQ(p.ox, c.expect.ox) << c.pw << "x" << c.ph;
        EXPECT_EQ(p.oy, c.expect.oy) << c.pw << "x" << c.ph;
    }
}

struct BlendCase {
    const char* name;
    uint32_t colour;
    int pw, ph;
    PicturePlacement rect;
    uint32_t off_line, on_line;
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class PicturesBlend : public PicturesStage, public testing::WithParamInterface<BlendCase> {};

// Inside the rectangle every pixel is the washed-out picture, tinted on the
// lattice lines; outside it the graph paper is untouched; and the saved backdrop
// is the finished image.
TEST_P(PicturesBlend, RectangleHoldsTheBlendedPictureAndNothingElseChanges) {
    const BlendCase& c = GetParam();
    put("only.jpg", solid_jpeg(c.colour, c.pw, c.ph));
    scan_stage_pictures(&scenery, folder.c_str());
    ASSERT_EQ(scenery.pictures.catalogue.picture_count, 1u);
    compose_stage_picture(arena, &scenery, 1);
    for (int32_t y = 0; y <= arena.height; y++) {
        for (int32_t x = 0; x <= arena.width; x++) {
            const bool inside = x >= c.rect.ox && x < c.rect.ox + c.rect.w && y >= c.rect.oy && y < c.rect.oy + c.rect.h;
            const uint32_t expect = !inside ? paper_at(arena, x, y) : (x % 10 == 0 || y % 10 == 0) ? c.on_line : c.off_line;
            ASSERT_EQ(pixel(x, y), expect) << "at " << x << "," << y;
        }
    }
    ASSERT_NE(scenery.pictures.backdrop.pixels, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(scenery.pictures.backdrop.pixels, scenery.pictures.backdrop.pixels + image.size()), image);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturesBlend,
    testing::Values(
        // RGB(149, 144, 131) off the lines, RGB(165, 157, 137) on them.
        BlendCase{ "black_wide", black, 1000, 500, { 260, 130, 170, 75 }, 0x00959083u, 0x00A59D89u },
        // RGB(255, 249, 237) and RGB(246, 238, 218).
        BlendCase{ "white_tall", white, 500, 1000, { 130, 260, 235, 10 }, 0x00FFF9EDu, 0x00F6EEDAu },
        BlendCase{ "black_dot", black, 1, 1, { 260, 260, 170, 10 }, 0x00959083u, 0x00A59D89u }),
    [](const testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

// Which picture the centre of the arena shows; the centre (305, 145) is off the lines.
enum Shown { Paper, Black, White };

Shown shown_at_centre(uint32_t p) {
    if (p == paper_colour) return Paper;
    if (p == 0x00959083u) return Black;
    if (p == 0x00FFF9EDu) return White;
    ADD_FAILURE() << "unexpected centre pixel " << std::hex << p;
    return Paper;
}

TEST_F(PicturesStage, EachPictureServesThreeStagesAndABrokenOneFallsBack) {
    put("a.jpg", solid_jpeg(black, 300, 200));
    std::vector<uint8_t> broken = solid_jpeg(white, 300, 200);
    broken.resize(scan_data_offset(broken) + 3);  // the header reads, the picture does not
    put("b.jpg", broken);
    put("c.jpg", solid_jpeg(white, 300, 200));
    scan_stage_pictures(&scenery, folder.c_str());
    ASSERT_EQ(scenery.pictures.catalogue.picture_count, 3u);

    struct Step {
        int32_t stage;
        uint64_t choice;
        Shown shown;
    };
    const Step steps[] = { { 1, 1, Black }, { 2, 1, Black }, { 3, 1, Black }, { 4, 2, Black }, { 6, 2, Black },
                           { 7, 3, White }, { 9, 3, White }, { 10, 3, White }, { 12101, 3, White }, { 1, 1, Black },
                           { 5, 2, Black } };
    for (const Step& s : steps) {
        image.assign(image.size(), 0x00123456u);  // trails and anything else the stage left
        compose_stage_picture(arena, &scenery, s.stage);
        paint_backdrop(arena, &scenery);
        EXPECT_EQ(scenery.pictures.picture_choice, s.choice) << "stage " << s.stage;
        EXPECT_EQ(shown_at_centre(pixel(305, 145)), s.shown) << "stage " << s.stage;
        EXPECT_EQ(pixel(0, 0), border_colour) << "stage " << s.stage;
    }
}

// Files that fail early cost a stage start little: it goes down past all of
// them at once to the picture that decodes, and a saved backdrop that holds the
// next picture to try is kept rather than decoded again.
TEST_F(PicturesStage, CheapFailuresFallBackWithinOneStageStart) {
    std::vector<uint8_t> broken = solid_jpeg(white, 300, 200);
    broken.resize(scan_data_offset(broken) + 3);
    put("a.jpg", solid_jpeg(black, 300, 200));
    for (const char* name : { "b.jpg", "c.jpg", "d.jpg" }) put(name, broken);
    scan_stage_pictures(&scenery, folder.c_str());
    ASSERT_EQ(scenery.pictures.catalogue.picture_count, 4u);

    struct Step {
        int32_t stage;
        Shown shown;
        uint64_t attempts;  // decodes this start tried
    };
    const Step steps[] = {
        { 10, Black, 4 },  // d, c and b fail, a is drawn
        { 11, Black, 0 },  // restored by copy
        { 4, Black, 1 },   // b fails; a, next, is the saved backdrop
        { 1, Black, 0 },
        { 7, Black, 2 },   // c and b
    };
    for (const Step& s : steps) {
        const uint64_t before = scenery.pictures.attempts;
        image.assign(image.size(), 0x00123456u);
        compose_stage_picture(arena, &scenery, s.stage);
        paint_backdrop(arena, &scenery);
        EXPECT_EQ(shown_at_centre(pixel(305, 145)), s.shown) << "stage " << s.stage;
        EXPECT_EQ(scenery.pictures.untried, 0u) << "stage " << s.stage;
        EXPECT_EQ(scenery.pictures.attempts - before, s.attempts) << "stage " << s.stage;
        EXPECT_EQ(pixel(0, 0), border_colour) << "stage " << s.stage;
    }
}

// Once a stage start has spent its budget the stage shows plain paper, and the
// next start with the same choice goes on where it stopped. A picture repaired
// on disk before its turn proves that it was not tried earlier.
TEST_F(PicturesStage, ASpentBudgetLeavesTheRestToTheNextStageStart) {
    std::vector<uint8_t> broken = solid_jpeg(white, 300, 200);
    broken.resize(scan_data_offset(broken) + 3);
    put("a.jpg", solid_jpeg(black, 300, 200));
    for (const char* name : { "b.jpg", "c.jpg", "d.jpg" }) put(name, broken);
    scan_stage_pictures(&scenery, folder.c_str());
    // Two attempts a start: each broken file costs the least an attempt counts.
    scenery.pictures.work_budget = 2 * picture_attempt_least_cost;

    struct Step {
        int32_t stage;
        const char* repair;  // made a good white picture before this start
        Shown shown;
        uint64_t untried;    // pictures left to try for the choice afterwards
    };
    const Step steps[] = {
        { 10, nullptr, Paper, 2 },  // d and c fail; b and a wait
        { 11, "b.jpg", White, 0 },  // b, repaired meanwhile, is the next one tried
        { 12, nullptr, White, 0 },  // found: restored by copy
        { 1, nullptr, Black, 0 },
        { 10, nullptr, Paper, 2 },  // d and c fail again: the saved a is not b
        { 11, nullptr, White, 0 },
        { 4, nullptr, White, 0 },   // b is the saved backdrop
        { 7, nullptr, White, 0 },   // c fails; b, next, is the saved backdrop
    };
    for (const Step& s : steps) {
        if (s.repair) put(s.repair, solid_jpeg(white, 300, 200));
        image.assign(image.size(), 0x00123456u);
        compose_stage_picture(arena, &scenery, s.stage);
        paint_backdrop(arena, &scenery);
        EXPECT_EQ(shown_at_centre(pixel(305, 145)), s.shown) << "stage " << s.stage;
        EXPECT_EQ(scenery.pictures.untried, s.untried) << "stage " << s.stage;
        EXPECT_EQ(pixel(0, 0), border_colour) << "stage " << s.stage;
    }
}

// A file of few bytes whose scans walk many blocks before it fails costs its
// blocks: such a file spends a stage start's budget alone, whatever its size on disk.
TEST_F(PicturesStage, AFileThatFailsLateInCheapBlocksSpendsTheBudgetAlone) {
    const int ac_scans = static_cast<int>(jpeg_max_walked_blocks / jpeg_max_held_blocks) - 1;
    std::vector<uint8_t> late = many_scans_bomb(6144, 6144, ac_scans);
    late.erase(late.end() - 12, late.end());  // cut short in its last scan
    ASSERT_LT(late.size(), 100u * 1024);
    put("a.jpg", solid_jpeg(black, 300, 200));
    for (const char* name : { "b.jpg", "c.jpg", "d.jpg" }) put(name, late);
    scan_stage_pictures(&scenery, folder.c_str());
    ASSERT_EQ(scenery.pictures.catalogue.picture_count, 4u);
    const struct {
        int32_t stage;
        Shown shown;
        uint64_t untried;
    } steps[] = { { 10, Paper, 3 }, { 11, Paper, 2 }, { 12, Paper, 1 }, { 10, Black, 0 } };
    for (const auto& s : steps) {
        const uint64_t before = scenery.pictures.attempts;
        compose_stage_picture(arena, &scenery, s.stage);
        paint_backdrop(arena, &scenery);
        EXPECT_EQ(scenery.pictures.attempts - before, 1u) << "stage " << s.stage;
        EXPECT_EQ(shown_at_centre(pixel(305, 145)), s.shown) << "stage " << s.stage;
        EXPECT_EQ(scenery.pictures.untried, s.untried) << "stage " << s.stage;
    }
}

TEST_F(PicturesStage, OnePictureIsComposedOnceThenRestoredByCopy) {
    put("only.jpg", solid_jpeg(black, 64, 64));
    scan_stage_pictures(&scenery, folder.c_str());
    compose_stage_picture(arena, &scenery, 1);
    const uint32_t* saved = scenery.pictures.backdrop.pixels;
    ASSERT_NE(saved, nullptr);
    const std::vector<uint32_t> finished = image;
    // Gone from the folder: any further composition would fail and show paper.
    ASSERT_EQ(unlink((folder + "/only.jpg").c_str()), 0);
    for (int32_t stage : { 1, 2, 4, 7, 100, 3 }) {
        image.assign(image.size(), 0x00464B55u);
        compose_stage_picture(arena, &scenery, stage);
        paint_backdrop(arena, &scenery);
        EXPECT_EQ(scenery.pictures.backdrop.pixels, saved) << "stage " << stage;
        EXPECT_EQ(image, finished) << "stage " << stage;
    }
}

TEST_F(PicturesStage, WhenEveryPictureFailsThePaperStaysAndNothingIsRetried) {
    std::vector<uint8_t> broken = solid_jpeg(black, 64, 64);
    broken.resize(scan_data_offset(broken) + 3);
    put("a.jpg", broken);
    scan_stage_pictures(&scenery, folder.c_str());
    ASSERT_EQ(scenery.pictures.catalogue.picture_count, 1u);
    compose_stage_picture(arena, &scenery, 1);
    EXPECT_TRUE(shows_plain_paper());
    EXPECT_EQ(scenery.pictures.backdrop.pixels, nullptr);
    EXPECT_EQ(scenery.pictures.picture_choice, 1u);
    // Repaired on disk, but the choice has not changed, so it is not read again.
    put("a.jpg", solid_jpeg(black, 64, 64));
    compose_stage_picture(arena, &scenery, 3);
    paint_backdrop(arena, &scenery);
    EXPECT_TRUE(shows_plain_paper());
}

// A request to end (the scenery's halt) stops the scan at its first look, before
// any file is probed, and a stage start's search before its first decode; once
// withdrawn, the same folder scans and shows its picture.
TEST_F(PicturesStage, HaltStopsTheScanAndTheStageStartsDecodeAtTheirFirstLook) {
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg" }) put(name, solid_jpeg(black, 64, 64));
    std::atomic<bool> halt{ true };
    scenery.pictures.halt = &halt;
    scan_stage_pictures(&scenery, folder.c_str());
    EXPECT_EQ(scenery.pictures.catalogue.picture_count, 0u);
    EXPECT_EQ(scenery.pictures.catalogue.scan_bytes, 0u) << "a file was probed after the request";
    halt.store(false);
    scan_stage_pictures(&scenery, folder.c_str());
    ASSERT_EQ(scenery.pictures.catalogue.picture_count, 3u);
    halt.store(true);
    compose_stage_picture(arena, &scenery, 1);
    EXPECT_EQ(scenery.pictures.attempts, 0u) << "a picture was decoded after the request";
    EXPECT_EQ(scenery.pictures.backdrop.pixels, nullptr);
    paint_backdrop(arena, &scenery);
    EXPECT_TRUE(shows_plain_paper());
    halt.store(false);
    compose_stage_picture(arena, &scenery, 4);
    EXPECT_NE(scenery.pictures.backdrop.pixels, nullptr) << "the request withdrawn, the next stage shows its picture";
}

TEST_F(PicturesStage, NothingHappensWithoutAnArenaImage) {
    put("a.jpg", solid_jpeg(black, 64, 64));
    scan_stage_pictures(&scenery, folder.c_str());
    scenery.image.pixels = nullptr;
    compose_stage_picture(arena, &scenery, 1);
    EXPECT_EQ(scenery.pictures.picture_choice, 0u);
    EXPECT_EQ(scenery.pictures.backdrop.pixels, nullptr);
    compose_stage_picture(arena, nullptr, 1);
}

TEST_F(PicturesStage, ReleaseFreesEverythingAndLeavesPlainPaper) {
    put("a.jpg", solid_jpeg(white, 64, 64));
    scan_stage_pictures(&scenery, folder.c_str());
    compose_stage_picture(arena, &scenery, 1);
    ASSERT_NE(scenery.pictures.backdrop.pixels, nullptr);
    release_stage_pictures(&scenery);
    EXPECT_EQ(scenery.pictures.backdrop.pixels, nullptr);
    EXPECT_EQ(scenery.pictures.catalogue.picture_names, nullptr);
    EXPECT_EQ(scenery.pictures.catalogue.picture_count, 0u);
    EXPECT_EQ(scenery.pictures.picture_choice, 0u);
    compose_stage_picture(arena, &scenery, 1);
    paint_backdrop(arena, &scenery);
    EXPECT_TRUE(shows_plain_paper());
}

TEST(PicturesFolder, ImagesBesideTheRunningExecutable) {
    char expect[4096];
    ASSERT_NE(realpath("/proc/self/exe", expect), nullptr);
    std::string dir(expect);
    dir = dir.substr(0, dir.rfind('/') + 1) + "images/";
    char folder[4096];
    ASSERT_TRUE(find_pictures_folder(folder, sizeof folder, nullptr));
    EXPECT_EQ(std::string(folder), dir);
    char small[8];
    EXPECT_FALSE(find_pictures_folder(small, sizeof small, nullptr));
}

TEST(PicturesFolder, BesideWinsOverTheInstalledFolder) {
    ScratchFolder scratch("wimbo-folders");
    ASSERT_FALSE(scratch.path.empty());
    const std::string base = scratch.path;
    const std::string beside = std::string(base) + "/beside/images/";
    const std::string installed = std::string(base) + "/share/wimbo-dash/images";
    char out[4096];
    // Neither exists: the folder beside, where a user would put pictures.
    ASSERT_TRUE(choose_pictures_folder(nullptr, beside.c_str(), installed.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), beside);
    // Only the installed one exists: it is used, with its trailing slash added.
    ASSERT_TRUE(std::filesystem::create_directories(installed));
    ASSERT_TRUE(choose_pictures_folder(nullptr, beside.c_str(), installed.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), installed + "/");
    EXPECT_TRUE(choose_pictures_folder(nullptr, beside.c_str(), nullptr, out, sizeof out));
    EXPECT_EQ(std::string(out), beside);
    // Both exist: the one beside the executable wins.
    ASSERT_TRUE(std::filesystem::create_directories(beside));
    ASSERT_TRUE(choose_pictures_folder(nullptr, beside.c_str(), installed.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), beside);
    char small[10];
    EXPECT_FALSE(choose_pictures_folder(nullptr, beside.c_str(), installed.c_str(), small, sizeof small));
}

TEST(PicturesFolder, PlayersOwnFolderWinsOnceItHoldsAPicture) {
    ScratchFolder scratch("wimbo-player");
    ASSERT_FALSE(scratch.path.empty());
    const std::string player = scratch.path + "/own/images";
    const std::string beside = scratch.path + "/beside/images/";
    ASSERT_TRUE(std::filesystem::create_directories(beside));
    char out[4096];
    struct Step {
        const char* make;  // a file to put into the player's folder first, "" for none
        bool player_wins;
    };
    // Missing, empty, holding only other files: the folder beside the game is used.
    const Step steps[] = { { nullptr, false }, { "", false }, { "notes.txt", false }, { "photos.jpg/", false },
                           { "Ferien.JPEG", true } };
    for (const Step& step : steps) {
        if (step.make) std::filesystem::create_directories(player);
        if (step.make && *step.make) {
            const std::string path = player + "/" + step.make;
            if (path.back() == '/') {
                ASSERT_TRUE(std::filesystem::create_directories(path));
            } else {
                FILE* f = fopen(path.c_str(), "wb");
                ASSERT_NE(f, nullptr);
                fclose(f);
            }
        }
        ASSERT_TRUE(choose_pictures_folder(player.c_str(), beside.c_str(), nullptr, out, sizeof out));
        EXPECT_EQ(std::string(out), step.player_wins ? player + "/" : beside) << (step.make ? step.make : "no folder");
    }
    char small[10];
    EXPECT_FALSE(choose_pictures_folder(player.c_str(), beside.c_str(), nullptr, small, sizeof small));
}

}  // namespace

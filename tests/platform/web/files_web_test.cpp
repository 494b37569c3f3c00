// The web backend's files side on Emscripten's in-memory file system, as the page
// fills it: the pictures folder /images at the root, listings of what the page
// wrote there, output files replaced whole, the clock, and the refused thread.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "platform/clock.h"
#include "platform/output_files.h"
#include "platform/picture_files.h"
#include "platform/worker_thread.h"
#include "render/stage_pictures.h"

namespace fs = std::filesystem;

namespace {

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> listing(const char* folder) {
    std::vector<std::string> names;
    FolderListing l;
    if (!open_folder_listing(&l, folder)) return names;
    while (const char* name = next_regular_file(&l)) names.push_back(name);
    close_folder_listing(&l);
    std::sort(names.begin(), names.end());
    return names;
}

// The folder the page fills, made afresh for each test and removed after it.
class WebPictureFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all("/images");
        ASSERT_TRUE(fs::create_directory("/images"));
    }
    void TearDown() override { fs::remove_all("/images"); }
};

TEST_F(WebPictureFolder, TheGameLooksInImagesAtTheRoot) {
    char folder[64];
    ASSERT_TRUE(executable_folder(folder, sizeof folder));
    EXPECT_STREQ(folder, "/");
    char tiny[1];
    EXPECT_FALSE(executable_folder(tiny, sizeof tiny)) << "no room for the terminator";
    char own[64];
    EXPECT_FALSE(player_pictures_folder(own, sizeof own)) << "a page keeps no folder of the player's";
    // The Linux game's installed data folder, relative to its executable, is no
    // place here: /images wins when it is there, and without it too.
    char chosen[256];
    ASSERT_TRUE(find_pictures_folder(chosen, sizeof chosen, "../share/wimbo-dash/images/"));
    EXPECT_STREQ(chosen, "/images/");
    fs::remove_all("/images");
    ASSERT_TRUE(find_pictures_folder(chosen, sizeof chosen, nullptr));
    EXPECT_STREQ(chosen, "/images/");
    EXPECT_FALSE(is_folder("/images"));
}

// The page makes every name of the site's index at start, empty until its
// picture arrives, and puts dropped files in their place: the listing is the
// regular files there, links to them, and nothing else.
TEST_F(WebPictureFolder, ListsTheRegularFilesThePageWrote) {
    EXPECT_TRUE(is_folder("/images"));
    write_file("/images/a.jpg", "");
    write_file("/images/Stra\xC3\x9F" "e.jpg", "\xFF\xD8\xFF");
    write_file("/images/b.JPEG", "not yet");
    ASSERT_TRUE(fs::create_directory("/images/photos.jpg"));
    fs::create_symlink("/images/a.jpg", "/images/link.jpg");
    fs::create_directory_symlink("/images/photos.jpg", "/images/folder-link.jpg");
    fs::create_symlink("/images/gone.jpg", "/images/dangling.jpg");
    EXPECT_EQ(listing("/images"),
              (std::vector<std::string>{ "Stra\xC3\x9F" "e.jpg", "a.jpg", "b.JPEG", "link.jpg" }));
    EXPECT_FALSE(is_folder("/images/a.jpg"));
    EXPECT_TRUE(is_folder("/images/folder-link.jpg"));

    // Dropped files replace the folder's contents.
    for (const char* name : { "a.jpg", "Stra\xC3\x9F" "e.jpg", "b.JPEG", "link.jpg" }) fs::remove(fs::path("/images") / name);
    write_file("/images/dropped.jpeg", "x");
    EXPECT_EQ(listing("/images"), (std::vector<std::string>{ "dropped.jpeg" }));

    FolderListing none;
    EXPECT_FALSE(open_folder_listing(&none, "/no-such-folder"));
    EXPECT_EQ(next_regular_file(&none), nullptr);
    close_folder_listing(&none);
}

TEST(WebPictureFiles, HelpSaysWhereThePicturesComeFromInShortLines) {
    const std::string help = pictures_folder_help();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    size_t start = 0;
    while (start < help.size()) {
        const size_t end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_NE(help.find("images folder"), std::string::npos) << help;
    EXPECT_NE(help.find("dropped on the"), std::string::npos) << help;
}

TEST(WebOutputFiles, ANewFileBesideThenReplacesTheOldOneWhole) {
    fs::create_directories("/out");
    write_file("/out/shot.bmp", "an older picture");
    char temporary[256], reason[128];
    ASSERT_TRUE(create_file_beside("/out/shot.bmp", temporary, sizeof temporary, reason, sizeof reason)) << reason;
    EXPECT_STRNE(temporary, "/out/shot.bmp");
    EXPECT_EQ(fs::path(temporary).parent_path(), fs::path("/out"));
    EXPECT_EQ(fs::file_size(temporary), 0u);
    char second[256];
    ASSERT_TRUE(create_file_beside("/out/shot.bmp", second, sizeof second, reason, sizeof reason)) << reason;
    EXPECT_STRNE(second, temporary) << "a name no other file has";
    fs::remove(second);
    EXPECT_EQ(read_file("/out/shot.bmp"), "an older picture") << "untouched until the new one is whole";
    write_file(temporary, "the new picture");
    ASSERT_TRUE(replace_file(temporary, "/out/shot.bmp", reason, sizeof reason)) << reason;
    EXPECT_EQ(read_file("/out/shot.bmp"), "the new picture");
    EXPECT_FALSE(fs::exists(temporary));

    EXPECT_FALSE(create_file_beside("/no-such-folder/shot.bmp", temporary, sizeof temporary, reason, sizeof reason));
    EXPECT_STRNE(reason, "");
    char small[8];
    EXPECT_FALSE(create_file_beside("/out/shot.bmp", small, sizeof small, reason, sizeof reason)) << "no room";
    fs::remove_all("/out");
}

// The page's clock: microseconds that never run backwards, and a millisecond
// tick read from the same time.
TEST(WebClock, CounterInMicrosecondsAndTickFromTheSameTime) {
    EXPECT_EQ(counter_frequency(), 1000000u);
    const int64_t first = read_counter();
    int64_t last = first;
    // Waits for the counter to move; a counter that stood still would hang the
    // test until its limit.
    while (last == first) {
        const int64_t now = read_counter();
        ASSERT_GE(now, last);
        last = now;
    }
    for (int i = 0; i < 1000; i++) {
        const int64_t before = read_counter();
        const uint32_t tick = tick_count_ms();
        const int64_t after = read_counter();
        ASSERT_LE(before, after);
        EXPECT_LE(static_cast<uint32_t>(before / 1000), tick);
        EXPECT_LE(tick, static_cast<uint32_t>(after / 1000));
    }
}

void mark_run(void* ran) { *static_cast<bool*>(ran) = true; }

TEST(WebWorkerThread, EveryStartIsRefusedAndTheWorkLeftToTheCaller) {
    bool ran = false;
    WorkerThread t{ &ran };
    EXPECT_FALSE(start_worker_thread(&t, mark_run, &ran));
    EXPECT_EQ(t.native, nullptr);
    join_worker_thread(&t);
    EXPECT_EQ(t.native, nullptr);
    EXPECT_FALSE(ran);
}

}  // namespace

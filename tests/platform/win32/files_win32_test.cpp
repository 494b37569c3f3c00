// The executable's folder and folder listings with names outside ASCII, and the
// UTF-8 <-> UTF-16 conversion under them.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "platform/picture_files.h"
#include "platform/win32/wide_text.h"

namespace {

// Checks the path conversions, folder lookups and folder listing against the real environment and
// file system of the test process. Expected values come mostly from direct UTF-16 Windows calls,
// and wide and the fixture's utf8 carry text across so that both sides compare in one form. One
// test swaps a process-wide environment variable and the fixture creates real folders, so the
// order of restoring and removing matters.
std::wstring wide(const char* utf8) {
    wchar_t out[1024];
    // EXPECT rather than ASSERT, whose bare return does not compile in a function that returns a
    // value.
    EXPECT_TRUE(utf8_to_wide_path(utf8, out, 1024)) << utf8;
    return out;
}

TEST(Win32WideText, ConvertsBothWaysAndRefusesWhatItCannotCarry) {
    // Forward slashes come out as backslashes, so a path expected through wide is written with
    // backslashes.
    EXPECT_EQ(wide("C:/Spiele/Zo\xC3\xAB/images/"), L"C:\\Spiele\\Zo\u00EB\\images\\");
    EXPECT_EQ(wide("\xE6\x97\xA5\xE6\x9C\xAC.jpg"), L"\u65E5\u672C.jpg");
    EXPECT_EQ(wide("\xF0\x9F\x90\x90.jpg"), L"\U0001F410.jpg");  // a goat, beyond the 16-bit plane
    wchar_t small[4];
    EXPECT_FALSE(utf8_to_wide_path("abcd", small, 4)) << "no room for the terminator";
    // 0xEB opens a three-byte sequence that never continues. Three characters and a terminator
    // would fit in small, so the refusal is about the encoding, not the room.
    EXPECT_FALSE(utf8_to_wide_path("Zo\xEB", small, 4)) << "Latin-1 is not UTF-8";
    char out[16];
    ASSERT_TRUE(wide_to_utf8(L"Zo\u00EB", out, sizeof out));
    EXPECT_STREQ(out, "Zo\xC3\xAB");
    // Z, o, two bytes for the ë and the terminator make 5.
    EXPECT_FALSE(wide_to_utf8(L"Zo\u00EB", out, 4)) << "4 bytes hold no 5-byte text";
    // 0xD800 needs a low surrogate after it, and 'b' is none.
    const wchar_t lone_surrogate[] = { L'a', 0xD800, L'b', 0 };
    EXPECT_FALSE(wide_to_utf8(lone_surrogate, out, sizeof out));
}

TEST(Win32PictureFiles, ExecutableFolderIsTheProgramsFolderInUtf8) {
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    ASSERT_GT(n, 0u);
    *wcsrchr(path, L'\\') = L'\0';
    // A UTF-16 unit takes at most 3 bytes in UTF-8, so the 4 * MAX_PATH units of path need up to
    // 12 * MAX_PATH bytes.
    char folder[MAX_PATH * 12];
    ASSERT_TRUE(executable_folder(folder, sizeof folder));
    // The cut above dropped the last backslash; the folder is expected to end with it, so a file
    // name can be appended directly.
    EXPECT_EQ(wide(folder), std::wstring(path) + L"\\");
    char tiny[4];
    EXPECT_FALSE(executable_folder(tiny, sizeof tiny));
}

// The player's own folder lies under the local application data, whose name need
// not be ASCII; without that folder known there is none.
TEST(Win32PictureFiles, PlayersFolderIsUnderTheLocalApplicationData) {
    wchar_t saved[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", saved, MAX_PATH);
    ASSERT_GT(n, 0u);
    // With too small a buffer the call returns the size it needs, so only a smaller n means that
    // saved holds the whole value to restore.
    ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", L"C:\\Users\\Zo\u00EB\\AppData\\Local"));
    char folder[MAX_PATH * 3];
    // Results are kept and asserted only after the variable is restored: a failing ASSERT leaves
    // the test at once and later tests would see the false folder.
    const bool named = player_pictures_folder(folder, sizeof folder);
    char tiny[8];
    const bool cut = player_pictures_folder(tiny, sizeof tiny);
    // A null value deletes the variable.
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr));
    char none[MAX_PATH * 3];
    const bool without = player_pictures_folder(none, sizeof none);
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", saved));
    ASSERT_TRUE(named);
    // No separator at the end, unlike the executable's folder.
    EXPECT_EQ(wide(folder), L"C:\\Users\\Zo\u00EB\\AppData\\Local\\Wimbo Dash\\images");
    EXPECT_FALSE(cut);
    EXPECT_FALSE(without);
}

// A folder "Zoë/images" in the temporary folder, holding files with names
// outside ASCII, a folder named like a picture, and nothing else.
class Win32PictureFolder : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        // GetTempPathW's result ends in a backslash, so the name follows directly. The process id
        // keeps test processes running side by side apart.
        root_ = std::wstring(temp) + L"wimbo-Zo\u00EB-" + std::to_wstring(GetCurrentProcessId());
        images_ = root_ + L"\\images";
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(images_.c_str(), nullptr));
        for (const wchar_t* name : files_) make_file(images_ + L"\\" + name);
        ASSERT_TRUE(CreateDirectoryW((images_ + L"\\photos.jpg").c_str(), nullptr));
    }
    void TearDown() override {
        // RemoveDirectoryW takes only empty folders, hence files first, then folders from the
        // inside out. Results are ignored because a set-up that stopped halfway is cleaned up here
        // too.
        for (const wchar_t* name : files_) DeleteFileW((images_ + L"\\" + name).c_str());
        RemoveDirectoryW((images_ + L"\\photos.jpg").c_str());
        RemoveDirectoryW(images_.c_str());
        RemoveDirectoryW(root_.c_str());
    }
    static void make_file(const std::wstring& path) {
        // CREATE_NEW fails on an existing file, so a leftover shows up as a failure. CreateFileW
        // reports failure as INVALID_HANDLE_VALUE, not null.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    std::string utf8(const std::wstring& text) {
        char out[1024];
        EXPECT_TRUE(wide_to_utf8(text.c_str(), out, sizeof out));
        return out;
    }
    std::wstring root_, images_;
    // notes.txt is expected in the listing as well: choosing by extension is not the listing's
    // work.
    static constexpr const wchar_t* files_[] = { L"a.jpg", L"B.JPG", L"Z\u00FCrich.jpeg", L"\u65E5\u672C.jpg",
                                                 L"notes.txt" };
};

TEST_F(Win32PictureFolder, ListsEveryRegularFileByItsUtf8NameWhateverTheSeparator) {
    std::vector<std::string> expected;
    for (const wchar_t* name : files_) expected.push_back(utf8(name));
    // Both lists are sorted, so the order in which the system returns names does not matter.
    std::sort(expected.begin(), expected.end());
    const std::string folder = utf8(images_);
    std::string forward = folder;  // the game joins paths with '/'
    std::replace(forward.begin(), forward.end(), '\\', '/');
    for (const std::string& asked : { folder, folder + "\\", forward + "/" }) {
        FolderListing listing;
        ASSERT_TRUE(open_folder_listing(&listing, asked.c_str())) << asked;
        std::vector<std::string> seen;
        while (const char* name = next_regular_file(&listing)) seen.push_back(name);
        close_folder_listing(&listing);
        EXPECT_EQ(listing.handle, nullptr);
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, expected) << asked;
    }
    EXPECT_TRUE(is_folder(folder.c_str()));
    EXPECT_TRUE(is_folder((forward + "/photos.jpg").c_str()));
    EXPECT_FALSE(is_folder((forward + "/a.jpg").c_str()));
}

TEST_F(Win32PictureFolder, MissingFoldersAreRefusedAndClosingTwiceIsHarmless) {
    FolderListing listing;
    EXPECT_FALSE(open_folder_listing(&listing, (utf8(root_) + "\\absent").c_str()));
    EXPECT_EQ(listing.handle, nullptr);
    // A listing that failed to open acts as an empty one and may still be closed.
    EXPECT_EQ(next_regular_file(&listing), nullptr);
    close_folder_listing(&listing);
    EXPECT_FALSE(is_folder((utf8(root_) + "\\absent").c_str()));
    EXPECT_FALSE(open_folder_listing(&listing, "Zo\xEB"));  // not UTF-8
}

}  // namespace

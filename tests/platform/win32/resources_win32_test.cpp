// What WimboDash.exe carries besides its code: the application manifest, the
// icon and the version record. The harness names the game in WIMBO_GAME_EXE.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdlib>
#include <string>

namespace {

// Looks into the program named by WIMBO_GAME_EXE without running it. The test maps it as data and
// reads the manifest and the icon sizes through that one module handle; the version strings are
// asked for by path, after the handle is freed. Each helper turns a failed lookup into an empty
// string, so a missing resource ends as a failed check with its text.
std::wstring game_path() {
    const wchar_t* path = _wgetenv(L"WIMBO_GAME_EXE");
    return path ? path : L"";
}

std::string resource_text(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return "";
    HGLOBAL loaded = LoadResource(module, found);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    // Resource bytes carry no closing zero, so the length comes from SizeofResource. The string is
    // a copy and outlives the module.
    return bytes ? std::string(bytes, SizeofResource(module, found)) : "";
}

std::wstring version_string(const std::wstring& path, const wchar_t* name) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return L"";
    std::string block(size, '\0');
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return L"";
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return L"";
    // value points into block, so the text must be copied into the returned string before block is
    // destroyed.
    return value;
}

TEST(Win32Resources, TheGameCarriesItsManifestIconAndVersion) {
    const std::wstring path = game_path();
    ASSERT_FALSE(path.empty()) << "WIMBO_GAME_EXE names the game to look at";
    HMODULE game = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(game, nullptr);
    const std::string manifest = resource_text(game, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("dpiAware"), std::string::npos) << "the program declares its scaling awareness itself";
    for (int size : { 16, 32, 48, 256 }) {
        // Loaded without LR_SHARED, so each icon belongs to the test and is destroyed below.
        HANDLE icon = LoadImageW(game, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr) << size;
        if (icon) DestroyIcon(static_cast<HICON>(icon));
    }
    FreeLibrary(game);
    EXPECT_EQ(version_string(path, L"ProductName"), L"Wimbo Dash");
    EXPECT_EQ(version_string(path, L"OriginalFilename"), L"WimboDash.exe");
    EXPECT_FALSE(version_string(path, L"ProductVersion").empty());
}

}  // namespace

// The executable's folder and folder listings over the wide-character file API,
// so folders and pictures with any name work; the game sees UTF-8 names.
#include "platform/picture_files.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include "platform/win32/wide_text.h"

namespace {

// Long enough for the longest path the system hands out (longPathAware).
constexpr size_t wide_path_capacity = 32768;
// A name is at most 255 UTF-16 units, each at most 3 UTF-8 bytes.
constexpr size_t name_bytes = 3 * MAX_PATH + 1;

struct Listing {
    HANDLE find;
    bool have_entry;  // data holds an entry not handed out yet
    WIN32_FIND_DATAW data;
    char name[name_bytes];
};

bool is_regular(const WIN32_FIND_DATAW& data) {
    return (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace

bool executable_folder(char* out, size_t size) {
    wchar_t* path = static_cast<wchar_t*>(malloc(wide_path_capacity * sizeof(wchar_t)));
    if (!path) return false;
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(wide_path_capacity));
    bool ok = n > 0 && n < wide_path_capacity;
    if (ok) {
        wchar_t* slash = wcsrchr(path, L'\\');
        ok = slash != nullptr;
        if (ok) {
            slash[1] = L'\0';
            ok = wide_to_utf8(path, out, size);
        }
    }
    free(path);
    return ok;
}

bool is_folder(const char* path) {
    wchar_t* wide = static_cast<wchar_t*>(malloc(wide_path_capacity * sizeof(wchar_t)));
    if (!wide) return false;
    bool ok = utf8_to_wide_path(path, wide, wide_path_capacity);
    if (ok) {
        const DWORD attributes = GetFileAttributesW(wide);
        ok = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    free(wide);
    return ok;
}

bool open_folder_listing(FolderListing* listing, const char* folder) {
    listing->handle = nullptr;
    Listing* l = static_cast<Listing*>(calloc(1, sizeof(Listing)));
    wchar_t* pattern = static_cast<wchar_t*>(malloc(wide_path_capacity * sizeof(wchar_t)));
    bool ok = l && pattern && utf8_to_wide_path(folder, pattern, wide_path_capacity - 2);
    if (ok) {
        size_t length = wcslen(pattern);
        if (length > 0 && pattern[length - 1] != L'\\') pattern[length++] = L'\\';
        pattern[length] = L'*';
        pattern[length + 1] = L'\0';
        l->find = FindFirstFileExW(pattern, FindExInfoBasic, &l->data, FindExSearchNameMatch, nullptr, 0);
        ok = l->find != INVALID_HANDLE_VALUE;
        l->have_entry = ok;
    }
    free(pattern);
    if (!ok) {
        free(l);
        return false;
    }
    listing->handle = l;
    return true;
}

const char* next_regular_file(FolderListing* listing) {
    Listing* l = static_cast<Listing*>(listing->handle);
    if (!l) return nullptr;
    for (;;) {
        if (!l->have_entry) {
            if (!FindNextFileW(l->find, &l->data)) return nullptr;
        }
        l->have_entry = false;
        // A name that cannot be told in UTF-8 could not be opened again by it either.
        if (is_regular(l->data) && wide_to_utf8(l->data.cFileName, l->name, sizeof l->name)) return l->name;
    }
}

void close_folder_listing(FolderListing* listing) {
    Listing* l = static_cast<Listing*>(listing->handle);
    if (l) {
        FindClose(l->find);
        free(l);
    }
    listing->handle = nullptr;
}

// The installer makes this folder for the player who installs the game for
// everyone; other players make it themselves, as --help tells them.
bool player_pictures_folder(char* out, size_t size) {
    constexpr wchar_t below[] = L"\\Wimbo Dash\\images";
    wchar_t path[MAX_PATH + 64];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    wcscpy(path + n, below);
    return wide_to_utf8(path, out, size);
}

const char* pictures_folder_help() {
    return "Stage pictures: JPEG files (.jpg, .jpeg) in your own pictures folder,\n"
           "%LOCALAPPDATA%\\Wimbo Dash\\images (the installer makes it when it installs the\n"
           "game for everyone), or in the folder images beside WimboDash.exe; one picture\n"
           "for every three stages, in name order. Your own folder wins when it holds a\n"
           "picture.\n";
}

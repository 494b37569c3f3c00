// Where the stage pictures come from, as a backend provides it: the folder of the
// running executable and a listing of the regular files in one folder. Names are
// UTF-8 bytes (a backend whose system wants wide characters converts inside).
#pragma once
#include <cstddef>

// Whether path names an existing folder (links followed).
bool is_folder(const char* path);

// One folder being listed; handle is null when none is open.
struct FolderListing {
    void* handle;
};

// The folder holding the running executable (links resolved), with a trailing
// '/', into out. False when it is unknown or does not fit in size bytes.
bool executable_folder(char* out, size_t size);
// Starts listing a folder. False when it cannot be opened (missing, no access).
bool open_folder_listing(FolderListing* listing, const char* folder);
// The next entry that is a regular file (or a link to one), in the order the
// file system gives; null at the end. The name lives until the next call.
const char* next_regular_file(FolderListing* listing);
// Ends the listing; safe when none is open.
void close_folder_listing(FolderListing* listing);

// The player's own pictures folder, for a game installed where only
// administrators may write: its path, without a trailing separator, into out.
// False where the system has no such folder (or it does not fit); the game then
// looks only beside itself and in the installed game's data.
bool player_pictures_folder(char* out, size_t size);
// Where the game on this system looks for pictures, as sentences for --help:
// lines of at most 80 characters, each ending in a newline.
const char* pictures_folder_help();

// No file system: the executable's folder is unknown and no folder can be listed,
// so the game plays on plain graph paper.
#include "platform/picture_files.h"

bool is_folder(const char*) { return false; }

bool executable_folder(char*, size_t) { return false; }

bool open_folder_listing(FolderListing* listing, const char*) {
    listing->handle = nullptr;
    return false;
}

const char* next_regular_file(FolderListing*) { return nullptr; }

void close_folder_listing(FolderListing* listing) { listing->handle = nullptr; }

bool player_pictures_folder(char*, size_t) { return false; }

const char* pictures_folder_help() {
    return "Stage pictures: none; this build has no file system to read them from.\n";
}

// The executable's folder from /proc/self/exe and folder listings over POSIX
// opendir/readdir.
#include "platform/picture_files.h"
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

bool executable_folder(char* out, size_t size) {
    char path[PATH_MAX];
    if (!realpath("/proc/self/exe", path)) return false;
    char* slash = strrchr(path, '/');
    if (!slash) return false;
    const size_t length = static_cast<size_t>(slash - path) + 1;
    if (length + 1 > size) return false;
    memcpy(out, path, length);
    out[length] = '\0';
    return true;
}

bool is_folder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool open_folder_listing(FolderListing* listing, const char* folder) {
    listing->handle = opendir(folder);
    return listing->handle != nullptr;
}

const char* next_regular_file(FolderListing* listing) {
    DIR* dir = static_cast<DIR*>(listing->handle);
    if (!dir) return nullptr;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_type == DT_REG) return entry->d_name;
        // Links, and file systems that do not say, need a look at the target.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) return entry->d_name;
        }
    }
    return nullptr;
}

void close_folder_listing(FolderListing* listing) {
    if (listing->handle) closedir(static_cast<DIR*>(listing->handle));
    listing->handle = nullptr;
}

// Pictures lie beside the program or in the installed game's shared data, which
// the package manager owns; a player who wants others copies the game.
bool player_pictures_folder(char*, size_t) { return false; }

const char* pictures_folder_help() {
    return "Stage pictures: JPEG files (.jpg, .jpeg) in a folder named images beside the\n"
           "program, or for an installed game in share/wimbo-dash/images under its prefix\n"
           "(/usr/share/wimbo-dash/images for the Debian package); one picture for every\n"
           "three stages, in name order.\n";
}

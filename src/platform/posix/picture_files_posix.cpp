// The executable's folder from /proc/self/exe, and where a Linux game's
// pictures go; the listings are posix/folder_listing_posix.cpp.
#include "platform/picture_files.h"
#include <climits>
#include <cstdlib>
#include <cstring>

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

// Pictures lie beside the program or in the installed game's shared data, which
// the package manager owns; a player who wants others copies the game.
bool player_pictures_folder(char*, size_t) { return false; }

const char* pictures_folder_help() {
    return "Stage pictures: JPEG files (.jpg, .jpeg) in a folder named images beside the\n"
           "program, or for an installed game in share/wimbo-dash/images under its prefix\n"
           "(/usr/share/wimbo-dash/images for the Debian package); one picture for every\n"
           "three stages, in name order.\n";
}

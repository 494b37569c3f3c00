// Where the browser's game finds its pictures: the page puts the site's images/
// into Emscripten's in-memory file system as the folder /images, and the game
// runs as if from the folder /. The listings themselves are
// posix/folder_listing_posix.cpp, which reads that file system (and, in a node
// program built with NODERAWFS, the real one).
#include "platform/picture_files.h"
#include <cstring>

bool executable_folder(char* out, size_t size) {
    if (size < 2) return false;
    memcpy(out, "/", 2);
    return true;
}

// A page keeps nothing of the player's between visits: dropped pictures last
// for the visit alone.
bool player_pictures_folder(char*, size_t) { return false; }

const char* pictures_folder_help() {
    return "Stage pictures: the JPEG files (.jpg, .jpeg) in the site's images folder,\n"
           "one picture for every three stages, in name order. JPEG files dropped on the\n"
           "page (or picked with its button) take their place for this visit.\n";
}

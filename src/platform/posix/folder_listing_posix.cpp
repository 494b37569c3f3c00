// Folder listings over POSIX opendir/readdir, shared by the backends whose C
// library has them (Linux, and Emscripten's file systems in the browser and node).
#include "platform/picture_files.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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

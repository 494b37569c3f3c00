// Scratch folders over std::filesystem: a random name, made anew until one is free.
#include "support/scratch_folder.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

// Makes a folder under a random name, hands out paths and writes files in it, and deletes the
// whole tree with the record. The methods share only path, which stays empty when no folder could
// be made; callers check that first, because file and write join it as it is.
ScratchFolder::ScratchFolder(const char* prefix) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; attempt++) {
        const fs::path candidate = base / (std::string(prefix) + "-" + std::to_string(random() % 1000000000u));
        // False when the name is taken: another test, or another process, has it.
        if (fs::create_directory(candidate, ec) && !ec) {
            path = candidate.string();
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing out of the destructor.
    if (!path.empty()) fs::remove_all(path, ec);
}

std::string ScratchFolder::file(const std::string& name) const { return path + "/" + name; }

std::string ScratchFolder::write(const std::string& name, const std::string& bytes) const {
    const std::string p = file(name);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only now.
    out.close();
    return out ? p : std::string();
}

std::string read_whole_file(const std::string& path) {
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char piece[4096];
    size_t n;
    while ((n = fread(piece, 1, sizeof piece, f)) > 0) bytes.append(piece, n);
    fclose(f);
    return bytes;
}

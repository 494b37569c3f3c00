// A fresh, empty folder of the test's own in the system's temporary folder, gone
// with everything in it when the record goes. Standard C++ only, so the tests that
// use it build and run on every system.
#pragma once
#include <string>

struct ScratchFolder {
    std::string path;  // without a trailing separator; empty when none could be made

    // A new folder whose name starts with prefix.
    explicit ScratchFolder(const char* prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of name inside the folder.
    std::string file(const std::string& name) const;
    // Writes bytes to name inside the folder, replacing it; its path, empty on failure.
    std::string write(const std::string& name, const std::string& bytes) const;
};

// The whole content of the file at path; empty when it cannot be read.
std::string read_whole_file(const std::string& path);

// The desktop package's files as the tests read them: where they are in the
// sources, and the few text formats they are written in.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern const std::string app_id;
// packaging/ in the sources, with its trailing slash.
extern const std::string packaging_dir;
extern const std::string desktop_path, metainfo_path, icon_path, copyright_path, license_path;

// The full path of a program found on PATH, "" when there is none.
std::string find_tool(const std::string& name);
// A whole file's bytes; empty when it cannot be read.
std::string read_text(const std::string& path);
// The value of key in the desktop entry's main group, "" when absent.
std::string desktop_value(const std::string& entry, const std::string& key);
// The text between the first `open` and the `close` that follows it, "" when absent.
std::string between(const std::string& text, const std::string& open, const std::string& close);
// The paragraphs of a Debian control-style file, each as the text of its lines.
std::vector<std::string> paragraphs(const std::string& text);
// A field of one paragraph, its continuation lines joined by newlines; "" when absent.
std::string field(const std::string& paragraph, const std::string& name);
// The width and height a PNG file's header declares, {0, 0} when it is no PNG.
std::pair<uint32_t, uint32_t> png_size(const std::string& bytes);

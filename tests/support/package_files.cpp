// The desktop package's files as the tests read them.
#include "support/package_files.h"
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

const std::string app_id = "io.github.wimbodash.WimboDash";
const std::string packaging_dir = std::string(WIMBO_SOURCE_DIR) + "/packaging/";
const std::string desktop_path = packaging_dir + app_id + ".desktop";
const std::string metainfo_path = packaging_dir + app_id + ".metainfo.xml";
const std::string icon_path = packaging_dir + app_id + ".svg";
const std::string copyright_path = packaging_dir + "copyright";
const std::string license_path = std::string(WIMBO_SOURCE_DIR) + "/LICENSE";

// The full path of a program found on PATH, "" when there is none.
std::string find_tool(const std::string& name) {
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The value of key in the desktop entry's main group, "" when absent.
std::string desktop_value(const std::string& entry, const std::string& key) {
    std::stringstream lines(entry);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    return "";
}

// The text between the first `open` and the `close` that follows it, "" when absent.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    size_t at = text.find(open);
    if (at == std::string::npos) return "";
    at += open.size();
    size_t end = text.find(close, at);
    return end == std::string::npos ? "" : text.substr(at, end - at);
}

// The paragraphs of a Debian control-style file (fields "Name: value" and their
// continuation lines), each as the text of its lines.
std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> result(1);
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            if (!result.back().empty()) result.emplace_back();
        } else {
            result.back() += line + "\n";
        }
    }
    if (result.back().empty()) result.pop_back();
    return result;
}

// A field of one paragraph: its first line's value, then each continuation line
// without its leading blank (" ." is an empty line). "" when absent.
std::string field(const std::string& paragraph, const std::string& name) {
    std::stringstream lines(paragraph);
    std::string line, value;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (inside && !line.empty() && line[0] == ' ') {
            value += '\n';
            if (line != " .") value += line.substr(1);
        } else {
            inside = line.compare(0, name.size() + 2, name + ": ") == 0;
            if (inside) value = line.substr(name.size() + 2);
            else if (!value.empty()) break;
        }
    }
    return value;
}

// The width and height a PNG file's header declares, {0, 0} when it is no PNG.
std::pair<uint32_t, uint32_t> png_size(const std::string& bytes) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) return { 0, 0 };
    auto be32 = [&](size_t at) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        return (uint32_t{ p[0] } << 24) | (uint32_t{ p[1] } << 16) | (uint32_t{ p[2] } << 8) | p[3];
    };
    return { be32(16), be32(20) };
}


// The game as a Linux desktop package: the desktop entry, the store metadata and
// the icon agree with each other and with the window, they pass the desktop's own
// validators, and both `cmake --install` and the .deb put exactly these files in place.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "support/process.h"
#include "support/scratch_folder.h"
#include "support/xvfb.h"

namespace fs = std::filesystem;

namespace {

const std::string app_id = "io.github.wimbodash.WimboDash";
const std::string packaging_dir = std::string(WIMBO_SOURCE_DIR) + "/packaging/";
const std::string desktop_path = packaging_dir + app_id + ".desktop";
const std::string metainfo_path = packaging_dir + app_id + ".metainfo.xml";
const std::string icon_path = packaging_dir + app_id + ".svg";
const std::string copyright_path = packaging_dir + "copyright";
const std::string license_path = std::string(WIMBO_SOURCE_DIR) + "/LICENSE";

// Every file an installation holds, relative to the prefix, and where it comes from
// in the sources ("" for the built programs).
struct InstalledFile {
    const char* path;
    const char* source;
};
const InstalledFile installed_files[] = {
    { "bin/wimbo-dash", "" },
    { "bin/wimbo-lab", "" },
    { "share/applications/io.github.wimbodash.WimboDash.desktop", "packaging/io.github.wimbodash.WimboDash.desktop" },
    { "share/metainfo/io.github.wimbodash.WimboDash.metainfo.xml",
      "packaging/io.github.wimbodash.WimboDash.metainfo.xml" },
    { "share/icons/hicolor/scalable/apps/io.github.wimbodash.WimboDash.svg",
      "packaging/io.github.wimbodash.WimboDash.svg" },
    { "share/doc/wimbo-dash/README.md", "README.md" },
    { "share/doc/wimbo-dash/copyright", "packaging/copyright" },
};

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

// The program's ELF sections that a stripped release program must not carry:
// the symbol table and debug information. "" when there are none.
std::string unstripped_sections(const std::string& readelf, const std::string& program) {
    ProcessResult r = run_process(readelf, { "-S", "-W", program });
    if (r.exit_code != 0) return "readelf failed: " + r.err;
    std::string found;
    for (const char* section : { " .symtab ", " .debug_" })
        if (r.out.find(section) != std::string::npos) found += section;
    return found;
}

// Every regular file under root, relative to it.
std::set<std::string> files_under(const std::string& root) {
    std::set<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.insert(fs::relative(it->path(), root).string());
    return files;
}

std::set<std::string> expected_files(const std::string& prefix) {
    std::set<std::string> files;
    for (const InstalledFile& f : installed_files) files.insert(prefix + f.path);
    return files;
}

// Checks that an installation below root/prefix holds exactly the expected files,
// the data files byte for byte as in the sources and the programs executable.
void expect_installation(const std::string& root, const std::string& prefix) {
    EXPECT_EQ(files_under(root), expected_files(prefix));
    // readelf comes with binutils, which the compiler needs anyway.
    const std::string readelf = find_tool("readelf");
    ASSERT_FALSE(readelf.empty()) << "readelf (binutils) is missing";
    for (const InstalledFile& f : installed_files) {
        const std::string installed = root + "/" + prefix + f.path;
        if (*f.source == '\0') {
            EXPECT_EQ(access(installed.c_str(), X_OK), 0) << installed << " is not executable";
            EXPECT_EQ(unstripped_sections(readelf, installed), "") << installed;
        } else {
            EXPECT_EQ(read_text(installed), read_text(std::string(WIMBO_SOURCE_DIR) + "/" + f.source)) << installed;
        }
    }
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

}  // namespace

TEST(Package, DesktopEntryValidatesAndNamesTheGame) {
    const std::string entry = read_text(desktop_path);
    ASSERT_FALSE(entry.empty()) << desktop_path;
    const struct {
        const char* key;
        std::string value;
    } keys[] = {
        { "Type", "Application" },
        { "Exec", "wimbo-dash" },
        { "Icon", app_id },
        { "Categories", "Game;ArcadeGame;" },
        { "StartupWMClass", "WimboDash" },
        { "Terminal", "false" },
    };
    for (const auto& k : keys) EXPECT_EQ(desktop_value(entry, k.key), k.value) << k.key;

    std::string validator = find_tool("desktop-file-validate");
    if (validator.empty()) GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    ProcessResult r = run_process(validator, { desktop_path });
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "") << "warnings count as faults too";
}

TEST(Package, MetainfoValidatesAndMatchesTheOtherFiles) {
    const std::string info = read_text(metainfo_path);
    ASSERT_FALSE(info.empty()) << metainfo_path;
    EXPECT_EQ(between(info, "<id>", "</id>"), app_id);
    EXPECT_EQ(between(info, "<launchable type=\"desktop-id\">", "</launchable>"), app_id + ".desktop");
    EXPECT_NE(info.find("<content_rating type=\"oars-1.1\""), std::string::npos);
    const std::string supports = between(info, "<supports>", "</supports>");
    EXPECT_NE(supports.find("<control>keyboard</control>"), std::string::npos) << supports;
    EXPECT_NE(supports.find("<control>gamepad</control>"), std::string::npos) << supports;

    // The screenshot is published from the repository's packaging folder; the sizes
    // the metadata declares must be those of the committed picture.
    const std::string image = between(info, "<image type=\"source\"", "</image>");
    const std::string url = image.substr(image.find('>') + 1);
    EXPECT_EQ(url.compare(0, 8, "https://"), 0) << url;
    const std::string file = url.substr(url.rfind('/') + 1);
    const auto [width, height] = png_size(read_text(packaging_dir + file));
    ASSERT_GT(width, 0u) << "no PNG at packaging/" << file;
    EXPECT_NE(image.find("width=\"" + std::to_string(width) + "\""), std::string::npos) << image;
    EXPECT_NE(image.find("height=\"" + std::to_string(height) + "\""), std::string::npos) << image;

    // What a packager and a software centre need: the licence, who makes it, where it lives.
    EXPECT_EQ(between(info, "<project_license>", "</project_license>"), "MIT");
    const std::string header = paragraphs(read_text(copyright_path)).at(0);
    const std::string contact = field(header, "Upstream-Contact");
    const std::string developer = between(info, "<developer id=\"io.github.wimbodash\">", "</developer>");
    EXPECT_EQ(between(developer, "<name>", "</name>"), contact.substr(0, contact.find(" <"))) << developer;
    EXPECT_EQ(between(info, "<url type=\"homepage\">", "</url>"), field(header, "Source"));

    std::string validator = find_tool("appstreamcli");
    if (validator.empty()) GTEST_SKIP() << "appstreamcli is not installed (package appstream)";
    ProcessResult r = run_process(validator, { "validate", "--no-net", "--no-color", metainfo_path });
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // Errors fail above; warnings and infos are faults we want to hear about as
    // well, except that validators before AppStream 1.0 do not know the
    // <developer> element that 1.0 asks for.
    const bool before_1_0 = run_process(validator, { "--version" }).out.find("version: 0.") != std::string::npos;
    std::string report = "\n";
    std::stringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (!(before_1_0 && line.find(": unknown-tag developer") != std::string::npos)) report += line + "\n";
    EXPECT_EQ(report.find("\nW:"), std::string::npos) << r.out;
    EXPECT_EQ(report.find("\nI:"), std::string::npos) << r.out;
}

// The licence a packager finds in the sources, and the same in the machine-readable
// form Debian's copyright file has.
TEST(Package, LicenceAndDebianCopyrightAgree) {
    const std::string license = read_text(license_path);
    ASSERT_FALSE(license.empty()) << license_path;
    const std::string notice = "MIT License\n\nCopyright (c) 2026 The Wimbo Dash authors\n\n";
    ASSERT_EQ(license.compare(0, notice.size(), notice), 0) << license;
    std::string terms = license.substr(notice.size());
    while (!terms.empty() && terms.back() == '\n') terms.pop_back();

    const std::vector<std::string> p = paragraphs(read_text(copyright_path));
    ASSERT_EQ(p.size(), 3u) << "header, files, licence";
    EXPECT_EQ(field(p[0], "Format"), "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    EXPECT_EQ(field(p[0], "Upstream-Name"), "Wimbo Dash");
    EXPECT_EQ(field(p[1], "Files"), "*");
    EXPECT_EQ(field(p[1], "Copyright"), "2026 The Wimbo Dash authors");
    // Debian's name for this MIT text is Expat; the licence paragraph holds it whole.
    EXPECT_EQ(field(p[1], "License"), "Expat");
    EXPECT_EQ(field(p[2], "License"), "Expat\n" + terms);
}

TEST(Package, IconIsTheGoatOnAPlainSvgCanvas) {
    const std::string svg = read_text(icon_path);
    ASSERT_FALSE(svg.empty()) << icon_path;
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 128 128\""), std::string::npos) << "icon themes expect a square canvas";
    // Nothing that a theme's renderer would have to fetch or run.
    for (const char* banned : { "<image", "<script", "xlink:href", "@import" })
        EXPECT_EQ(svg.find(banned), std::string::npos) << banned;
}

// The desktop matches a running window to its entry by the X11 class; the window
// must carry the class the entry names.
TEST(Package, WindowCarriesTheDesktopEntrysClass) {
    const std::string wm_class = desktop_value(read_text(desktop_path), "StartupWMClass");
    ASSERT_FALSE(wm_class.empty());
    VirtualDisplay display = {};
    ASSERT_TRUE(start_virtual_display(&display, 1280, 800)) << "Xvfb is needed";
    const std::vector<std::string> env = { "DISPLAY=" + display.name, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                           "SDL_VIDEO_X11_WMCLASS", "SDL_AUDIODRIVER=dummy" };
    BackgroundProcess game = {};
    ASSERT_TRUE(start_background(&game, WIMBO_DASH_PATH, {}, env));
    auto search = [&](const std::string& how, const std::string& what) {
        ProcessResult r = run_process("/usr/bin/xdotool", { "search", "--sync", "--onlyvisible", how, what }, env, 15.0);
        return r.out.substr(0, r.out.find('\n'));
    };
    const std::string by_name = search("--name", "^Wimbo Dash$");
    EXPECT_FALSE(by_name.empty()) << "no game window";
    EXPECT_EQ(search("--class", "^" + wm_class + "$"), by_name);
    EXPECT_EQ(search("--classname", "^" + wm_class + "$"), by_name);
    run_process("/usr/bin/xdotool", { "key", "--window", by_name, "Escape" }, env, 15.0);
    EXPECT_EQ(wait_background(&game, 10.0), 0);
    stop_virtual_display(&display);
}

TEST(Package, CmakeInstallPutsExactlyTheGamesFilesInPlace) {
    ScratchFolder root("wimbo-package");
    ASSERT_FALSE(root.path.empty());
    ProcessResult r = run_process(WIMBO_CMAKE_PATH, { "--install", WIMBO_BUILD_DIR, "--prefix", "/usr", "--strip" },
                                  { "DESTDIR=" + root.path }, 120.0);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    expect_installation(root.path, "usr/");
}

// Packs the sources in a build of the test's own (only the game and the lab, so it
// stays quick), then opens the package the way dpkg would install it.
TEST(Package, DebPackageHoldsTheGameAndRuns) {
    const std::string dpkg = find_tool("dpkg"), dpkg_deb = find_tool("dpkg-deb");
    if (dpkg.empty() || dpkg_deb.empty()) GTEST_SKIP() << "not a Debian system: dpkg is missing";
    ScratchFolder tmp("wimbo-package");
    ASSERT_FALSE(tmp.path.empty());
    const std::string build = tmp.path + "/build", out = tmp.path + "/out", root = tmp.path + "/root";
    ProcessResult r = run_process(WIMBO_CMAKE_PATH,
                                  { "-S", WIMBO_SOURCE_DIR, "-B", build, "-G", WIMBO_CMAKE_GENERATOR,
                                    "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", "-DWIMBO_BENCHMARKS=OFF" },
                                  {}, 600.0);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // NOTE: the build took beyond 4 minutes on a machine loaded nine times over;
    // these limits only end a build that hangs.
    r = run_process(WIMBO_CMAKE_PATH, { "--build", build, "-j", "4" }, {}, 1200.0);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    r = run_process(WIMBO_CPACK_PATH, { "-G", "DEB", "--config", build + "/CPackConfig.cmake", "-B", out }, {}, 600.0);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    const std::string arch = run_process(dpkg, { "--print-architecture" }).out;
    const std::string deb = out + "/wimbo-dash_" + WIMBO_VERSION + "_" + arch.substr(0, arch.find('\n')) + ".deb";
    ASSERT_TRUE(fs::exists(deb)) << deb << " not made; cpack said:\n" << r.out;

    // Maintainer and homepage as the copyright file names them.
    const std::string header = paragraphs(read_text(copyright_path)).at(0);
    const struct {
        const char* field;
        std::string value;
    } fields[] = {
        { "Package", "wimbo-dash" },
        { "Version", WIMBO_VERSION },
        { "Architecture", arch.substr(0, arch.find('\n')) },
        { "Maintainer", field(header, "Upstream-Contact") },
        { "Homepage", field(header, "Source") },
        { "Section", "games" },
    };
    for (const auto& f : fields) {
        ProcessResult answer = run_process(dpkg_deb, { "-f", deb, f.field });
        EXPECT_EQ(answer.out, f.value + "\n") << f.field;
    }
    const std::string maintainer = run_process(dpkg_deb, { "-f", deb, "Maintainer" }).out;
    EXPECT_NE(maintainer.find(" <"), std::string::npos) << "a maintainer needs an address: " << maintainer;
    EXPECT_NE(maintainer.find("@"), std::string::npos) << maintainer;
    const std::string depends = run_process(dpkg_deb, { "-f", deb, "Depends" }).out;
    EXPECT_NE(depends.find("libsdl2-2.0-0"), std::string::npos) << depends;
    EXPECT_TRUE(depends.find("libjpeg62-turbo") != std::string::npos ||
                depends.find("libjpeg-turbo8") != std::string::npos)
        << depends;

    r = run_process(dpkg, { "-x", deb, root });
    ASSERT_EQ(r.exit_code, 0) << r.err;
    expect_installation(root, "usr/");

    // The packed game is whole: its self-check needs no display and plays every rule.
    r = run_process(root + "/usr/bin/wimbo-dash", { "--selftest" }, { "DISPLAY", "WAYLAND_DISPLAY" }, 60.0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    r = run_process(root + "/usr/bin/wimbo-lab", { "--help" });
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

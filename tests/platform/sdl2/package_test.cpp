// The game as a Linux desktop package: the window carries the desktop entry's
// class, and both `cmake --install` and the .deb put exactly the package's files
// in place (the files themselves: tests/process/package_files_test.cpp).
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
#include "support/package_files.h"
#include "support/process.h"
#include "support/scratch_folder.h"
#include "support/xvfb.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace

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

// The game's desktop package files: the desktop entry, the store metadata, the
// licence and the icon agree with each other and pass the desktop's own
// validators. (The package built and installed: tests/platform/sdl2/package_test.cpp.)
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "support/package_files.h"
#include "support/process.h"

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

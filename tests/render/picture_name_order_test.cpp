// The catalogue's order of picture names: the same on every system, as Windows
// orders file names ordinally without case.
#include <gtest/gtest.h>
#include <vector>
#include "render/stage_pictures.h"
#include "support/picture_name_cases.h"

namespace {

TEST(PictureNameOrder, EveryNameOfTheTableSortsBeforeEveryLaterOne) {
    const size_t n = std::size(picture_names_in_order);
    for (size_t i = 0; i < n; i++) {
        for (size_t j = 0; j < n; j++) {
            const int expect = i < j ? -1 : i > j ? 1 : 0;
            EXPECT_EQ(compare_picture_names(picture_names_in_order[i], picture_names_in_order[j]), expect)
                << i << ": " << picture_names_in_order[i] << " vs " << j << ": " << picture_names_in_order[j];
        }
    }
}

struct NamePair {
    const char* a;
    const char* b;
    int expect;
};

TEST(PictureNameOrder, CaseIsIgnoredFirstAndDecidesOnlyTies) {
    const NamePair cases[] = {
        { "a.jpg", "B.jpg", -1 },       { "B.jpg", "c.JPEG", -1 },     { "A.jpg", "a.jpg", -1 },
        { "a.jpg", "A.jpg", 1 },        { "a.jpg", "a.jpg", 0 },       { "img10.jpg", "img2.jpg", -1 },
        { "_x.jpg", "z.jpg", 1 },       { "a.jpg", "a.jpgx", -1 },     { "ab.jpg", "AA.jpg", 1 },
        { "\xC3\xA9.jpg", "z.jpg", 1 }, { "Zeta.JPG", "zeta.jpg", -1 },
        { "\xC3\xA4pfel.jpg", "\xC3\x96l.jpg", -1 },            // apfel before Ol, whatever the case
        { "\xC3\x84PFEL.jpg", "\xC3\xB6l.jpg", -1 },
        { "\xC3\xA4pfel.jpg", "\xC3\x84pfel.jpg", 1 },         // equal but for case: upper first
        { "\xD0\xB6\xD1\x83\xD0\xBA.jpg", "\xD0\x96\xD0\xA3\xD0\x9A.jpg", 1 },
        { "\xC3\xA4.jpg", "\xC3\xA4.jpg", 0 },
        { "\xC3\xBF.jpg", "\xC5\xB8.jpg", -1 },                // y umlaut's upper case is U+0178
        { "\xC4\xB1.jpg", "J.jpg", 1 },                        // the dotless i is no I
        { "\xC5\xBF.jpg", "T.jpg", 1 },                        // nor the long s an S
        { "\xC2\xB5.jpg", "\xCE\x9C.jpg", -1 },                // nor the micro sign a Mu
        { "abc", "ABCD", -1 },                                  // a name before its longer self
        { "\xC3", "\xC3\xA4", 1 },                              // a cut sequence after any letter
        { "", "\xC3", -1 },
    };
    for (const NamePair& c : cases) {
        EXPECT_EQ(compare_picture_names(c.a, c.b), c.expect) << c.a << " vs " << c.b;
        EXPECT_EQ(compare_picture_names(c.b, c.a), -c.expect) << c.b << " vs " << c.a;
    }
}

// Every byte string of up to two bytes after a letter: the order stays total (only
// equal names compare equal, and it is antisymmetric) and nothing reads past a
// name's end (each name has a block of exactly its size, for the address sanitizer).
TEST(PictureNameOrder, AnyBytesHaveOneFixedPlace) {
    std::vector<std::vector<char>> names;
    for (int b = 1; b < 256; b++) {
        for (int second : { 0, 0x80, 0xBF, 0x41 }) {
            std::vector<char> name = { 'x', static_cast<char>(b) };
            if (second) name.push_back(static_cast<char>(second));
            name.push_back('\0');
            name.shrink_to_fit();
            names.push_back(std::move(name));
        }
    }
    for (size_t i = 0; i < names.size(); i++) {
        for (size_t j = 0; j < names.size(); j++) {
            const int order = compare_picture_names(names[i].data(), names[j].data());
            ASSERT_EQ(order == 0, names[i] == names[j]) << i << " " << j;
            ASSERT_EQ(order, -compare_picture_names(names[j].data(), names[i].data())) << i << " " << j;
        }
    }
}

}  // namespace

// Inputs the fuzzers found wrong answers for, kept as fixtures, and the
// boundaries around them: the lab's turns-file reader must refuse a word too
// long to read whole instead of reading its rest as the next word.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "lab/lab_options.h"
#include "support/scratch_folder.h"

namespace {

struct Read {
    bool ok;
    std::vector<Turn> turns;
};

Read read_file(const std::string& path) {
    // The reader's complaints go to a file nobody reads.
    ScratchFolder scratch("wimbo-turns-regression");
    FILE* quiet = fopen(scratch.file("messages").c_str(), "w");
    EXPECT_NE(quiet, nullptr);
    TurnList list = {};
    Read r;
    r.ok = quiet && read_turns_file(path.c_str(), &list, quiet);
    r.turns.assign(list.turns, list.turns + list.count);
    free_turns(&list);
    if (quiet) fclose(quiet);
    return r;
}

Read read_text(const std::string& text) {
    ScratchFolder scratch("wimbo-turns-regression");
    const std::string path = scratch.write("turns.txt", text);
    EXPECT_FALSE(path.empty());
    return read_file(path);
}

}  // namespace

TEST(FuzzRegression, TurnsFixturesAreRefused) {
    // Found by wimbo-turns-fuzz: 32 zeros were read as step 0 (the first 31)
    // and heading Right (the 32nd), though the line names no heading at all.
    const char* const fixtures[] = { "turns-word-of-32-digits" };
    for (const char* name : fixtures) {
        Read r = read_file(std::string(WIMBO_TEST_FIXTURES) + "/fuzz/" + name);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_TRUE(r.turns.empty()) << name;
    }
}

TEST(FuzzRegression, WordLengthBoundariesOfTurnsLines) {
    const std::string zeros30(30, '0');
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        uint32_t step;
        int32_t heading;
    };
    const Case cases[] = {
        { "step of 31 digits", zeros30 + "5 Up\n", true, 5, 3 },
        { "step of 32 digits", zeros30 + "05 Up\n", false, 0, 0 },
        { "32 digits and a heading in one word", zeros30 + "003\n", false, 0, 0 },
        { "31 digits then a heading word glued on", zeros30 + "0Up\n", false, 0, 0 },
        { "heading word of 32 letters", "7 " + std::string(29, 'U') + "pUp\n", false, 0, 0 },
        { "line of 254 bytes", "9 Left" + std::string(248, ' ') + "\n", true, 9, 2 },
        { "line of 255 bytes", "9 Left" + std::string(249, ' ') + "\n", false, 0, 0 },
    };
    for (const Case& c : cases) {
        Read r = read_text(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        ASSERT_EQ(r.turns.size(), c.ok ? 1u : 0u) << c.name;
        if (c.ok) {
            EXPECT_EQ(r.turns[0].step, c.step) << c.name;
            EXPECT_EQ(r.turns[0].heading, c.heading) << c.name;
        }
    }
}

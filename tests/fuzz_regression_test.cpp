// Inputs the fuzzers found wrong answers for, kept as fixtures, and the
// boundaries around them: the lab's turns-file reader must refuse a word too
// long to read whole instead of reading its rest as the next word.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>
#include "lab/lab_options.h"

namespace {

struct Read {
    bool ok;
    std::vector<Turn> turns;
};

Read read_file(const std::string& path) {
    FILE* quiet = fopen("/dev/null", "w");
    TurnList list = {};
    Read r;
    r.ok = read_turns_file(path.c_str(), &list, quiet);
    r.turns.assign(list.turns, list.turns + list.count);
    free_turns(&list);
    fclose(quiet);
    return r;
}

Read read_text(const std::string& text) {
    char path[] = "/tmp/wimbo-turns-regression-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    Read r = read_file(path);
    unlink(path);
    return r;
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

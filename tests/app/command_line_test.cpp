// The argument text: mode choice and the starting-stage parser.
#include <gtest/gtest.h>
#include <string>
#include "app/command_line.h"

// Pins down how the argument text becomes a run mode and a starting stage, how that text is joined
// from argv, and how the message for an invalid stage is built. The tests mostly run tables of
// input and expected result, and the parser and mode tables print the quoted input on failure. For
// the stage parser 0 means refused, while blank text gives stage 1. The joined text leaves out the
// program name, which is the form the parser and mode tables take as input.
TEST(CommandLine, ParseStartStage) {
    const struct { std::string text; int32_t stage; } cases[] = {
        { "", 1 },
        { " \t\n\v\f\r", 1 },
        { " --stage=17 ", 17 },
        { "17", 17 },
        { "\t\v\f\r\n17\r\n", 17 },
        { "--stage=00017", 17 },
        { "25", 25 },
        { "1", 1 },
        { "--stage=0", 0 },
        { "0", 0 },
        { "--stage=-4", 0 },
        { "+5", 0 },
        { "--stage=+5", 0 },
        { "--stage=12xyz", 0 },
        { "--stage= 12", 0 },
        { "--stage=", 0 },
        { "--STAGE=12", 0 },
        { "--Stage=12", 0 },
        { "-stage=12", 0 },
        { "--stage=--stage=12", 0 },
        { "12 13", 0 },
        { "12 --selftest", 0 },
        { "--stage=99999999999999999999", 0 },
        { "12101", 12101 },
        { "12102", 0 },
        { "2147483646", 0 },  // in range but its speed is infinite
        { "2147483647", 0 },
        { "2147483648", 0 },
        { "--audio-tests", 0 },
        { "--SELFTEST", 0 },
        { "x", 0 },
    };
    for (const auto& c : cases) EXPECT_EQ(parse_start_stage(c.text.c_str()), c.stage) << '"' << c.text << '"';
}

// Only the first word decides, and it must match exactly, case included: words after a mode are
// ignored, while "5 --help" stays in GameMode.
TEST(CommandLine, ChooseMode) {
    // 10 + 21 characters reach the cut length exactly, so this word is compared whole and its mode
    // prefix must not be enough.
    const std::string long_word = "--selftest" + std::string(21, 'x');  // 31 characters
    const struct { std::string text; RunMode mode; } cases[] = {
        { "--audio-test", AudioTestMode },
        { "  --audio-test extra words", AudioTestMode },
        { "--joystick-test", JoystickTestMode },
        { "--selftest", SelfTestMode },
        { "--selftest --stage=3", SelfTestMode },
        { "\t--selftest", SelfTestMode },
        { "--help", HelpMode },
        { " --help --stage=0", HelpMode },
        { "--version", VersionMode },
        { "--version x", VersionMode },
        { "--HELP", GameMode },
        { "-h", GameMode },
        { "--helpx", GameMode },
        { "-version", GameMode },
        { "5 --help", GameMode },
        { "", GameMode },
        { "--stage=5", GameMode },
        { "5 --selftest", GameMode },
        { "--selftestx", GameMode },
        { "--SELFTEST", GameMode },
        { "--audio-test2", GameMode },
        { "-selftest", GameMode },
        { long_word, GameMode },
        // A word cut to 31 characters is compared cut: 31 is never a mode word.
        { std::string(40, '-'), GameMode },
    };
    for (const auto& c : cases) EXPECT_EQ(choose_mode(c.text.c_str()), c.mode) << '"' << c.text << '"';
}

TEST(CommandLine, JoinArguments) {
    char a0[] = "wimbo-dash", a1[] = "--stage=5", a2[] = "", a3[] = "x y";
    char* argv[] = { a0, a1, a2, a3 };
    char text[64];
    ASSERT_TRUE(join_arguments(4, argv, text, sizeof text));
    // The empty argument still gets its separator, hence two spaces in a row, and the space inside
    // "x y" is kept without quotes.
    EXPECT_STREQ(text, "--stage=5  x y");
    ASSERT_TRUE(join_arguments(1, argv, text, sizeof text));
    // A program name alone is a success with empty text, not a failure.
    EXPECT_STREQ(text, "");
    char small[10];
    EXPECT_TRUE(join_arguments(2, argv, small, sizeof small));  // 9 characters and the terminator
    // One byte short: the 9 characters fit but the terminator does not.
    EXPECT_FALSE(join_arguments(2, argv, small, 9));
    // The empty third argument adds only a separator, yet 9 + 1 characters and the terminator need
    // 11 bytes.
    EXPECT_FALSE(join_arguments(3, argv, small, 10));
}

TEST(CommandLine, InvalidStageTextSaysHowToStartHere) {
    // The command is copied into the sentence word for word, so it can be a program call or a
    // phrase about an address.
    const struct { const char* command; const char* text; } cases[] = {
        { "WimboDash.exe --stage=12", "Use WimboDash.exe --stage=12 to start at stage 12." },
        { "wimbo-dash --stage=12", "Use wimbo-dash --stage=12 to start at stage 12." },
        { "the address ending in ?stage=12", "Use the address ending in ?stage=12 to start at stage 12." },
    };
    for (const auto& c : cases) {
        char text[80];
        EXPECT_TRUE(format_invalid_stage_text(c.command, text, sizeof text));
        EXPECT_STREQ(text, c.text);
    }
    // Too little room: cut, terminated, and said so.
    char small[10];
    EXPECT_FALSE(format_invalid_stage_text("wimbo-dash --stage=12", small, sizeof small));
    // Nine characters and the terminator fill the 10 bytes.
    EXPECT_STREQ(small, "Use wimbo");
}

// wimbo-lab run as a user would: scripted matches, option errors, sound files.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "sound/sound.h"
#include "support/process.h"
#include "support/scratch_folder.h"

// A new file holding text, in a folder of the run's own that goes when the run ends.
static std::string write_temp(const std::string& text) {
    // Both statics outlive the call: the folder is made on the first call and shared by later
    // ones, and the counter names the files file-1, file-2 and so on. A test can therefore hold
    // two files at once, as the shot test does with its turns and its picture.
    static const ScratchFolder scratch("wimbo-lab-test");
    static int files = 0;
    const std::string path = scratch.write("file-" + std::to_string(++files), text);
    EXPECT_FALSE(path.empty());
    return path;
}

// getline drops the newline, and one at the very end adds no empty line: "a\nb\n" and "a\nb" both
// give two lines, and empty text gives none. The sizes tested below are thus counts of printed
// lines.
static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(Lab, PlayerDivingIntoTheBottomWallLosesAtAKnownStep) {
    // 600 x 420 arena: the player starts at (0, 230); its turn Down applies at
    // (10, 230) in step 10, then it runs down and hits the wall y = 420 in step 199.
    std::string turns = write_temp("# dive to the bottom\n\n0 Down\n");
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "sim", "--monitor", "858x600", "--stage", "1", "--turns", turns,
                                                    "--steps", "400" });
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 200u);  // the match ended; without --continue it stops there
    EXPECT_EQ(lines[9].substr(0, 25), "9 1 1 10 10 10 230 0 1 10");
    EXPECT_EQ(lines[10].substr(0, 24), "10 1 1 11 11 10 231 1 -1");
    std::istringstream last(lines[199]);
    long i, state, stage, score, steps, px, py;
    // The first seven columns are read and the rest of the line is left. The numbers add up: 10
    // steps across and 189 down score 199 and reach y = 230 + 189 = 419; the 200th step runs into
    // the wall, so it counts as a step but scores nothing.
    last >> i >> state >> stage >> score >> steps >> px >> py;
    EXPECT_EQ(i, 199);
    EXPECT_EQ(state, 4);  // Lost
    EXPECT_EQ(score, 199);
    EXPECT_EQ(steps, 200);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 419);
    unlink(turns.c_str());
}

TEST(Lab, SameOptionsSameMatchAndTheSeedMatters) {
    const std::vector<std::string> base = { "sim", "--monitor", "1366x768", "--stage", "5", "--steps", "3000",
                                            "--continue" };
    ProcessResult a = run_process(WIMBO_LAB_PATH, base);
    ProcessResult b = run_process(WIMBO_LAB_PATH, base);
    ASSERT_EQ(a.exit_code, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(lines_of(a.out).size(), 3000u);  // --continue plays through every ending
    // The seed is the one difference from the runs above, so a changed output can come from
    // nothing else.
    std::vector<std::string> seeded = base;
    seeded.insert(seeded.end(), { "--seed", "12345" });
    ProcessResult c = run_process(WIMBO_LAB_PATH, seeded);
    EXPECT_NE(a.out, c.out);

    std::vector<std::string> summary = base;
    summary.push_back("--summary");
    ProcessResult s = run_process(WIMBO_LAB_PATH, summary);
    std::vector<std::string> lines = lines_of(s.out);
    // The summary is the last state line of the full run, then a speed. The speed depends on the
    // machine, so its label alone is compared. The count is asserted first because both lines are
    // indexed next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines_of(a.out).back());
    EXPECT_EQ(lines[1].rfind("steps per CPU second: ", 0), 0u);
}

TEST(Lab, BadOptionsAndTurnFiles) {
    // Apart from the rows that lack a command or an option, each sim row spoils one thing and
    // keeps the rest valid, so the refusal has one cause. The seed 4294967296 is 2^32, one past
    // what 32 bits hold.
    const std::vector<std::vector<std::string>> bad = {
        {},
        { "fly" },
        { "sim" },
        { "sim", "--monitor", "1920x1080" },
        { "sim", "--stage", "3" },
        { "sim", "--monitor", "1920", "--stage", "3" },
        { "sim", "--monitor", "0x1080", "--stage", "3" },
        { "sim", "--monitor", "1920x1080", "--stage", "0" },
        { "sim", "--monitor", "1920x1080", "--stage", "12102" },
        { "sim", "--monitor", "1920x1080", "--stage", "3", "--rng", "0" },
        { "sim", "--monitor", "1920x1080", "--stage", "3", "--seed", "4294967296" },
        { "sim", "--monitor", "1920x1080", "--stage", "3", "--steps", "-1" },
        { "sim", "--monitor", "1920x1080", "--stage", "3", "--steps" },
        { "sim", "--monitor", "1920x1080", "--stage", "3", "--wobble", "1" },
        { "sim", "--monitor", "1920x1080", "--stage", "3", "--turns", "/nonexistent/turns" },
        { "sounds" },
        { "sounds", "a", "b" },
    };
    // A usage error says what was wrong in one line and points to --help.
    const std::string pointer = "wimbo-lab: 'wimbo-lab --help' lists the commands and their options\n";
    for (const auto& args : bad) {
        ProcessResult r = run_process(WIMBO_LAB_PATH, args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(r.exit_code, 2) << joined;
        EXPECT_TRUE(r.out.empty()) << joined;
        // The exit code and the empty output are already checked for this row; what is skipped is
        // the two-line form of a usage error. The size test has to come first, since the first row
        // is empty and has no back().
        if (args.size() >= 2 && args.back() == "/nonexistent/turns") continue;  // bad input, not bad usage
        const std::vector<std::string> lines = lines_of(r.err);
        ASSERT_EQ(lines.size(), 2u) << joined << ":\n" << r.err;
        EXPECT_FALSE(lines[0].empty()) << joined;
        EXPECT_EQ(lines[1] + "\n", pointer) << joined;
    }
    const struct { const char* text; const char* line; } files[] = {
        { "0 Up\n5\n", ":2:" },
        { "0 Up\n# fine\n\n7 Sideways\n", ":4:" },
        { "x Up\n", ":1:" },
        { "3 Up extra\n", ":1:" },
        { "-3 Up\n", ":1:" },
        { "3 4\n", ":1:" },
    };
    for (const auto& f : files) {
        std::string path = write_temp(f.text);
        ProcessResult r = run_process(WIMBO_LAB_PATH, { "sim", "--monitor", "1920x1080", "--stage", "1", "--turns", path });
        EXPECT_EQ(r.exit_code, 2) << f.text;
        EXPECT_NE(r.err.find(path + f.line), std::string::npos) << r.err;
        // The first two texts open with a valid turn, yet no state line may appear: a bad file has
        // to be refused before any step is printed.
        EXPECT_TRUE(r.out.empty());
        unlink(path.c_str());
    }
    ProcessResult help = run_process(WIMBO_LAB_PATH, { "--help" });
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("sim --monitor WxH --stage N"), std::string::npos);
    EXPECT_NE(help.out.find("sounds DIR"), std::string::npos);
}

TEST(Lab, SoundFilesAreTheExactImages) {
    ScratchFolder scratch("wimbo-lab-sounds");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path;
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "sounds", dir });
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The bank is synthesized again in the test's own process, as the reference for the files the
    // tool writes. Static storage keeps it off the stack.
    static SoundBank bank;
    synthesize_sound_bank(&bank);
    const struct { const char* name; SoundKind kind; } files[] = {
        { "running.wav", RunningLoop }, { "win.wav", WinJingle }, { "lose.wav", LoseJingle },
    };
    for (const auto& f : files) {
        std::string path = std::string(dir) + "/" + f.name;
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that is missing or cannot be read gives an empty string and stops here. The size
        // must be asserted before memcmp, which takes its length from the file and would run past
        // the image if the file were longer.
        ASSERT_EQ(bytes.size(), static_cast<size_t>(wav_image_bytes)) << f.name;
        EXPECT_EQ(0, memcmp(bytes.data(), sound_image(bank, f.kind).bytes, bytes.size())) << f.name;
        unlink(path.c_str());
    }
    // A missing folder is made, but never its missing parents; a file in the
    // folder's place cannot be written into.
    const std::string made = std::string(dir) + "/made";
    ProcessResult r2 = run_process(WIMBO_LAB_PATH, { "sounds", made });
    EXPECT_EQ(r2.exit_code, 0) << r2.err;
    // A result of 0 from unlink also proves that the file was there.
    for (const auto& f : files) EXPECT_EQ(unlink((made + "/" + f.name).c_str()), 0) << f.name;
    // rmdir succeeds on an empty folder alone, so this shows that nothing but the three files was
    // written. It also takes the folder away again, which the "deeper" case below needs: its
    // parent must be missing.
    EXPECT_EQ(rmdir(made.c_str()), 0);
    const std::string file = std::string(dir) + "/file";
    fclose(fopen(file.c_str(), "w"));
    const struct { std::string folder; const char* says; } failures[] = {
        { made + "/deeper", "cannot make the folder" },
        { "/nonexistent/folder", "cannot make the folder" },
        { file, "cannot write" },
    };
    for (const auto& f : failures) {
        ProcessResult failed = run_process(WIMBO_LAB_PATH, { "sounds", f.folder });
        // Exit code 1 stands for work that failed, as against 2 for bad options or input.
        EXPECT_EQ(failed.exit_code, 1) << f.folder;
        EXPECT_NE(failed.err.find(f.says), std::string::npos) << f.folder << ": " << failed.err;
    }
    EXPECT_NE(access(made.c_str(), F_OK), 0) << "the parent of a missing folder was made";
}

// Reads a 24-bit bottom-up BMP into 0x00RRGGBB words, top row first.
static bool read_bmp(const std::string& path, int32_t* w, int32_t* h, std::vector<uint32_t>* pixels) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 54 bytes are the 14-byte file header and the 40-byte info header. The length is tested
    // first, so the header reads below stay inside the data.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    // Each byte goes through uint8_t because char may be signed. A width of 649 is stored as 89 02
    // 00 00 in hex; 0x89 taken as a negative char would fill the upper bits with ones, while the
    // cast gives 0x89 + 0x200 = 649.
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                    static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint8_t>(b[at + 3]) << 24);
    };
    *w = le32(18);
    *h = le32(22);
    // The pixels must follow the headers directly. A negative height would mean rows stored top
    // first, which the flip below does not handle. The bit count at 28 has 16 bits, so the mask
    // drops the field that follows it.
    if (le32(10) != 54 || *w <= 0 || *h <= 0 || (le32(28) & 0xFFFF) != 24) return false;
    // Stored rows are padded to a multiple of 4 bytes: 649 pixels take 1947 bytes and fill 1948.
    size_t row = (static_cast<size_t>(*w) * 3 + 3) / 4 * 4;
    if (b.size() < 54 + row * static_cast<size_t>(*h)) return false;
    pixels->resize(static_cast<size_t>(*w) * static_cast<size_t>(*h));
    for (int32_t y = 0; y < *h; y++) {
        // Row 0 of the result is the last one stored, hence h - 1 - y. Within a row the bytes run
        // blue, green, red.
        const uint8_t* r = reinterpret_cast<const uint8_t*>(b.data()) + 54 + row * static_cast<size_t>(*h - 1 - y);
        for (int32_t x = 0; x < *w; x++)
            (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(*w) + static_cast<size_t>(x)] =
                uint32_t{ r[3 * x + 2] } << 16 | uint32_t{ r[3 * x + 1] } << 8 | r[3 * x];
    }
    return true;
}

TEST(Lab, ShotDrawsThePositionOfTheScriptedMatch) {
    std::string turns = write_temp("0 Down\n");
    std::string out = write_temp("");
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "shot", "--monitor", "858x600", "--stage", "1", "--turns", turns,
                                                    "--steps", "150", "--out", out });
    ASSERT_EQ(r.exit_code, 0) << r.err;
    int32_t w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(read_bmp(out, &w, &h, &px));
    EXPECT_EQ(w, 649);  // a 600 x 420 arena's layout
    EXPECT_EQ(h, 664);
    // The arena image sits at (24, 158) in the layout. The player went down the
    // column x = 10 from row 230: its trail there is dark gray, two pixels wide.
    auto at = [&](int32_t ax, int32_t ay) { return px[static_cast<size_t>(158 + ay) * 649 + 24 + ax]; };
    // After 150 steps the player has gone 10 across and 140 down, to y = 370, so row 260 lies
    // behind it and row 100 was never on its way.
    EXPECT_EQ(at(10, 260), 0x464B55u);
    EXPECT_EQ(at(11, 260), 0x464B55u);
    EXPECT_EQ(at(10, 100), 0xF2E7CCu);  // a lattice line the player never touched
    EXPECT_EQ(at(15, 105), 0xFFF6E1u);  // plain paper
    EXPECT_EQ(at(0, 105), 0xB0996Fu);   // the border

    ProcessResult missing = run_process(WIMBO_LAB_PATH, { "shot", "--monitor", "858x600", "--stage", "1" });
    EXPECT_EQ(missing.exit_code, 2);
    ProcessResult unwritable = run_process(WIMBO_LAB_PATH, { "shot", "--monitor", "858x600", "--stage", "1", "--out",
                                                             "/nonexistent/x.bmp" });
    EXPECT_EQ(unwritable.exit_code, 1);
    unlink(turns.c_str());
    unlink(out.c_str());
}

// `wimbo-lab soak`: a clean run, its option errors, a fraction of a minute.
TEST(SoakCommand, ShortSoakRunsCleanAndReportsItsFigures) {
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "soak", "--seconds", "20" }, {}, 120.0);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // No seed is given and the figures vary with the run, so the fixed wording around them is what
    // gets compared.
    EXPECT_NE(r.out.find("soak: seed "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" invariants checked in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" invariant checks per minute"), std::string::npos) << r.out;
}

TEST(SoakCommand, OptionErrors) {
    // Minutes are plain digits with at most one point: "1e-2" and "inf", which the C library would
    // read as numbers, are refused, and so is zero in either spelling.
    const std::vector<std::vector<std::string>> bad = {
        { "soak" },                                            // no limit
        { "soak", "--minutes", "0" },
        { "soak", "--seconds", "ten" },
        { "soak", "--seconds", "5", "--seed", "18446744073709551616" },  // one past 64 bits
        { "soak", "--seconds" },
        { "soak", "--hours", "1" },
        { "soak", "--minutes", "0.0" },
        { "soak", "--minutes", "-0.5" },
        { "soak", "--minutes", "." },
        { "soak", "--minutes", "0.5.1" },
        { "soak", "--minutes", "1e-2" },
        { "soak", "--minutes", "inf" },
        { "soak", "--minutes", "100001" },
    };
    for (const auto& args : bad) {
        ProcessResult r = run_process(WIMBO_LAB_PATH, args, {}, 30.0);
        EXPECT_EQ(r.exit_code, 2) << args.back();
    }
    // The largest 64-bit seed is accepted, one below the value refused above. A number of matches
    // is limit enough without a time.
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "soak", "--matches", "1", "--seed", "18446744073709551615" });
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(SoakCommand, MinutesMayBeAFraction) {
    // 0.01 minutes are 0.6 s: neither cut to nothing nor rounded up to a minute.
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "soak", "--minutes", "0.01", "--seed", "3" }, {}, 60.0);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const size_t at = r.out.find(" invariants checked in ");
    // This must hold before the substr below: npos plus the 23 characters of the label would wrap
    // round to 22 and read a number from the wrong place.
    ASSERT_NE(at, std::string::npos) << r.out;
    // stod stops at the first character that is not part of the number, so whatever follows the
    // figure does no harm.
    const double seconds = std::stod(r.out.substr(at + strlen(" invariants checked in ")));
    EXPECT_GE(seconds, 0.6);
    EXPECT_LT(seconds, 30.0);
}

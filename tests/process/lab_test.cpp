// wimbo-lab run as a user would: scripted matches, option errors, sound files.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "core/arena.h"
#include "lab/lab_options.h"
#include "sound/sound.h"
#include "support/process.h"
#include "support/scratch_folder.h"

// A new file holding text, in a folder of the run's own that goes when the run ends.
static std::string write_temp(const std::string& text) {
    // Both statics outlive the call: the first call makes the folder, later calls share it, and
    // the counter names the files file-1, file-2 and so on, so two files of one test do not
    // collide.
    static const ScratchFolder scratch("wimbo-lab-test");
    static int files = 0;
    const std::string path = scratch.write("file-" + std::to_string(++files), text);
    // An empty path marks the test as failed but does not stop it; the caller still gets that
    // path.
    EXPECT_FALSE(path.empty());
    return path;
}

// Splits at newlines. The last line counts whether or not a newline ends it, so "a\nb\n" and
// "a\nb" both give two lines, and an empty text gives none. A test that cares about the final
// newline must compare the raw text instead.
static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// One scripted turn decides the whole match, so the trace can be worked out by hand and checked at
// the turn, just after it and at the end.
TEST(Lab, PlayerDivingIntoTheBottomWallLosesAtAKnownStep) {
    // 600 x 420 arena: the player starts at (0, 230); its turn Down applies at
    // (10, 230) in step 10, then it runs down and hits the wall y = 420 in step 199.
    std::string turns = write_temp("# dive to the bottom\n\n0 Down\n");
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "sim", "--monitor", "858x600", "--stage", "1", "--turns", turns,
                                                    "--steps", "400" });
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> lines = lines_of(r.out);
    // This has to be an ASSERT: the lines up to index 199 are read below without another check.
    ASSERT_EQ(lines.size(), 200u);  // the match ended; without --continue it stops there
    EXPECT_EQ(lines[9].substr(0, 25), "9 1 1 10 10 10 230 0 1 10");
    EXPECT_EQ(lines[10].substr(0, 24), "10 1 1 11 11 10 231 1 -1");
    // After 10 steps the player is at y = 230 and each further step adds 1, so 199 steps reach 230
    // + 189 = 419. The 200th step, index 199, would enter the wall at 420: it is counted as a step
    // but neither moves the player nor scores, hence steps 200, score 199 and y = 419.
    std::istringstream last(lines[199]);
    long i, state, stage, score, steps, px, py;
    last >> i >> state >> stage >> score >> steps >> px >> py;
    EXPECT_EQ(i, 199);
    EXPECT_EQ(state, 4);  // Lost
    EXPECT_EQ(score, 199);
    EXPECT_EQ(steps, 200);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 419);
    unlink(turns.c_str());
}

// Compares whole traces: equal arguments must print equal bytes, and another seed must change
// them. The same trace then serves to check --summary.
TEST(Lab, SameOptionsSameMatchAndTheSeedMatters) {
    const std::vector<std::string> base = { "sim", "--monitor", "1366x768", "--stage", "5", "--steps", "3000",
                                            "--continue" };
    ProcessResult a = run_process(WIMBO_LAB_PATH, base);
    ProcessResult b = run_process(WIMBO_LAB_PATH, base);
    ASSERT_EQ(a.exit_code, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(lines_of(a.out).size(), 3000u);  // --continue plays through every ending
    // A copy is extended, so base stays without a seed and the summary run below plays the same
    // match as the first trace.
    std::vector<std::string> seeded = base;
    seeded.insert(seeded.end(), { "--seed", "12345" });
    ProcessResult c = run_process(WIMBO_LAB_PATH, seeded);
    EXPECT_NE(a.out, c.out);

    std::vector<std::string> summary = base;
    summary.push_back("--summary");
    ProcessResult s = run_process(WIMBO_LAB_PATH, summary);
    std::vector<std::string> lines = lines_of(s.out);
    ASSERT_EQ(lines.size(), 2u);
    // Both runs play the same 3000 steps, so the summary's first line must be the trace's last
    // one.
    EXPECT_EQ(lines[0], lines_of(a.out).back());
    // The figure after the colon depends on the machine, so just the start is compared: rfind with
    // position 0 can match nowhere but at the beginning.
    EXPECT_EQ(lines[1].rfind("steps per CPU second: ", 0), 0u);
}

// A usage error or bad input says what was wrong and what is accepted in one
// line, prefixed like every message of the lab, and points to --help.
static void expect_refusal(const ProcessResult& r, const std::string& what, const std::vector<std::string>& says) {
    const std::string pointer = "wimbo-lab: 'wimbo-lab --help' lists the commands and their options";
    EXPECT_EQ(r.exit_code, 2) << what << ":\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << what;
    const std::vector<std::string> lines = lines_of(r.err);
    // A failed ASSERT leaves this helper alone, and the caller goes on with its next case. It also
    // keeps the reads of lines[0] and lines[1] below within bounds.
    ASSERT_EQ(lines.size(), 2u) << what << ":\n" << r.err;
    EXPECT_EQ(lines[0].rfind("wimbo-lab: ", 0), 0u) << what << ": " << lines[0];
    // Each entry is a fragment that must stand somewhere in the first line; their order is not
    // checked.
    for (const std::string& s : says) EXPECT_NE(lines[0].find(s), std::string::npos) << what << ": " << lines[0];
    EXPECT_EQ(lines[1], pointer) << what;
}

// Runs a table of argument lists through expect_refusal, each row with the fragments its message
// must hold. The monitor limits in the expected text come from the lab's constants, but the rows
// with 23343 and 23072 hold plain numbers: raising the limits past them makes those rows fail.
TEST(Lab, BadCommandLinesSayWhatIsWrongAndWhatIsAccepted) {
    // An existing empty file with two uses: the --out target of the shot rows, and a path for
    // --images that exists but is no folder.
    const std::string file = write_temp("");
    const std::vector<std::string> sim = { "sim", "--monitor", "1920x1080", "--stage", "3" };
    const std::vector<std::string> shot = { "shot", "--monitor", "640x400", "--stage", "1", "--out", file };
    // base is taken by value, so each call extends a copy of its own and sim and shot are
    // unchanged for the next row.
    auto with = [](std::vector<std::string> base, const std::vector<std::string>& more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    // 4294967295 is 2^32 - 1, so the row with --seed 4294967296 tries the first number past the
    // range.
    const std::string sim_limits = "a number from 0 to 4294967295";
    const std::string monitor_limits = "W from 1 to " + std::to_string(lab_largest_monitor_width) + " and H from 1 to " +
                                       std::to_string(lab_largest_monitor_height);
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> says;
    } cases[] = {
        { {}, { "no command given", "sim, shot, soak, sounds" } },
        { { "fly" }, { "unknown command fly", "sim, shot, soak, sounds" } },
        { { "sim" }, { "--monitor WxH and --stage N" } },
        { { "sim", "--monitor", "1920x1080" }, { "--monitor WxH and --stage N" } },
        { { "sim", "--stage", "3" }, { "--monitor WxH and --stage N" } },
        { { "sim", "--monitor", "1920", "--stage", "3" }, { "bad --monitor 1920", monitor_limits } },
        { { "sim", "--monitor", "0x1080", "--stage", "3" }, { "bad --monitor 0x1080", monitor_limits } },
        // Beyond the largest monitor whose window the game draws.
        { { "sim", "--monitor", "32768x32768", "--stage", "1" }, { "bad --monitor 32768x32768", monitor_limits } },
        { { "sim", "--monitor", "65535x65535", "--stage", "1" }, { "bad --monitor 65535x65535", monitor_limits } },
        { { "sim", "--monitor", "23343x1080", "--stage", "1" }, { "bad --monitor 23343x1080", monitor_limits } },
        { { "sim", "--monitor", "1920x23072", "--stage", "1" }, { "bad --monitor 1920x23072", monitor_limits } },
        { { "sim", "--monitor", "1920x1080", "--stage", "0" }, { "bad --stage 0", "1 to 12101" } },
        { { "sim", "--monitor", "1920x1080", "--stage", "12102" }, { "bad --stage 12102", "1 to 12101" } },
        { { "sim", "--monitor", "1920x1080", "--stage", " 5" }, { "bad --stage  5", "1 to 12101" } },
        { with(sim, { "--rng", "0" }), { "bad --rng 0", "1 to 4294967295" } },
        { with(sim, { "--seed", "4294967296" }), { "bad --seed 4294967296", "0 to 4294967295" } },
        { with(sim, { "--steps", "-1" }), { "bad --steps -1", sim_limits } },
        { with(sim, { "--steps" }), { "--steps needs a value", sim_limits } },
        { with(sim, { "--turns" }), { "--turns needs a value", "a turns file" } },
        // An unknown option is unknown wherever it stands, also last.
        { with(sim, { "--wobble", "1" }), { "sim has no option --wobble", "--monitor --stage" } },
        { with(sim, { "--wobble" }), { "sim has no option --wobble", "--monitor --stage" } },
        { with(sim, { "--out", "x.bmp" }), { "sim has no option --out" } },
        // A repeated option is refused, never silently the last one kept.
        { with(sim, { "--seed", "1", "--seed", "2" }), { "--seed is given twice", "once" } },
        { with(sim, { "--stage", "4" }), { "--stage is given twice", "once" } },
        { with(sim, { "--continue", "--continue" }), { "--continue is given twice", "once" } },
        { { "shot", "--monitor", "640x400", "--stage", "1" }, { "shot needs --out FILE.bmp" } },
        { with(shot, { "--out", file }), { "--out is given twice", "once" } },
        { with(shot, { "--ready", "--pause" }), { "--ready and --pause", "give one of them" } },
        { with(shot, { "--images", "/nonexistent/folder" }),
          { "--images /nonexistent/folder names no folder", "a folder of stage pictures" } },
        { with(shot, { "--images", file }), { "--images " + file + " names no folder", "a folder of stage pictures" } },
        { { "soak", "--hours" }, { "soak has no option --hours", "--minutes --seconds --matches --seed" } },
        { { "soak", "--seconds" }, { "--seconds needs a value", "a number from 1 to 6000000" } },
        { { "soak", "--seconds", "ten" }, { "bad --seconds ten", "a number from 1 to 6000000" } },
        { { "soak", "--minutes", "1e-2" }, { "bad --minutes 1e-2", "at most 100000, e.g. 0.5" } },
        { { "soak", "--matches", "2", "--matches", "3" }, { "--matches is given twice", "once" } },
        { { "soak", "--minutes", "1", "--seconds", "5" }, { "--minutes and --seconds", "give one of them" } },
        { { "soak", "--seed", "5" }, { "soak needs --minutes M, --seconds N or --matches K" } },
        { { "sounds" }, { "sounds takes one folder", "(0 given)" } },
        { { "sounds", "a", "b" }, { "sounds takes one folder", "(2 given)" } },
    };
    // The joined arguments name the case in a failure message; for the first row, which has no
    // arguments, that name is empty.
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        expect_refusal(run_process(WIMBO_LAB_PATH, c.args), joined, c.says);
    }
    unlink(file.c_str());

    // Help that was asked for is an answer: exit 0 and text on standard output, where a refusal
    // exits with 2 and leaves standard output empty.
    ProcessResult help = run_process(WIMBO_LAB_PATH, { "--help" });
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("sim --monitor WxH --stage N"), std::string::npos);
    EXPECT_NE(help.out.find("sounds DIR"), std::string::npos);
}

// The names in a folder, sorted.
static std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> found;
    // Entries come in no particular order, so without the sort a comparison with a list would
    // depend on the filesystem. Hidden names and folders are listed too, which lets a leftover
    // temporary file show up; the contents of subfolders are not.
    for (const auto& e : std::filesystem::directory_iterator(folder)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

// Gives the file's bytes unchanged, NUL bytes included. A file that cannot be opened gives an
// empty string, just as an empty file does.
static std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Feeds the lab turns files with one mistake each, then paths that cannot serve as a turns file,
// then files at and just past the line limit. Each refusal must name the path, and the line
// counted from 1 where reading got that far.
TEST(Lab, TurnsFilesAreReadWholeOrRefusedNamingTheLine) {
    ScratchFolder dir("wimbo-lab-test");
    ASSERT_FALSE(dir.path.empty());
    // The NUL is added as a char because a string built from a literal ends at the first NUL in
    // it. "5 Down" alone would be a valid turn, so a reader that stopped at the NUL would accept
    // the line and lose the rest.
    const std::string nul_inside = std::string("0 Up\n5 Down") + '\0' + " and whatever follows\n";
    const std::string expected = "expected \"STEP HEADING\"";
    const struct {
        std::string text;
        std::string line;
        std::string says;
    } files[] = {
        { "0 Up\n5\n", ":2:", expected },
        { "0 Up\n# fine\n\n7 Sideways\n", ":4:", expected },
        { "x Up\n", ":1:", expected },
        { "3 Up extra\n", ":1:", expected },
        { "-3 Up\n", ":1:", expected },
        { "3 4\n", ":1:", expected },
        // What follows a NUL byte is never silently dropped.
        { nul_inside, ":2:", "a NUL byte" },
        { std::string("0 Up") + '\0' + "\n", ":1:", "a NUL byte" },
        // A line that never ends is refused at the bound, which the message names.
        { "0 Up\n" + std::string(100000, '7'), ":2:", "does not end within 254 bytes" },
    };
    int n = 0;
    for (const auto& f : files) {
        const std::string path = dir.write("turns-" + std::to_string(n++), f.text);
        ProcessResult r = run_process(WIMBO_LAB_PATH, { "sim", "--monitor", "1920x1080", "--stage", "1", "--turns", path });
        // Path and line number form one fragment, so the message must give them together, as in
        // "turns-0:2:" for the first row. The case is named by at most 20 characters of its text,
        // since one text is over 100000 long.
        expect_refusal(r, f.text.substr(0, 20), { path + f.line, f.says });
    }
    // Paths that are no turns file, and one whose reading fails: its own memory
    // from address 0, which is never mapped.
    const struct {
        std::string path;
        std::vector<std::string> says;
    } paths[] = {
        { dir.path, { dir.path + " is a folder", "a turns file" } },
        { dir.path + "/missing", { dir.path + "/missing cannot be read: No such file or directory" } },
        { "/dev/zero", { "/dev/zero:1: a NUL byte" } },
        { "/proc/self/mem", { "/proc/self/mem:1: cannot be read: Input/output error" } },
    };
    // /dev/zero has neither a newline nor an end, so its row can pass only if the reader gives up
    // without waiting for either.
    for (const auto& p : paths) {
        ProcessResult r = run_process(WIMBO_LAB_PATH, { "sim", "--monitor", "1920x1080", "--stage", "1", "--turns", p.path });
        expect_refusal(r, p.path, p.says);
    }
    // A file that never ends (here: of blank lines) is refused after its most lines.
    const std::string blank = dir.write("blank", std::string(static_cast<size_t>(turns_most_lines), '\n'));
    // A single step keeps the run short, since what matters here is the reading of the file. It
    // holds exactly turns_most_lines lines, the most that are accepted.
    const std::vector<std::string> args = { "sim", "--monitor", "640x400", "--stage", "1", "--steps", "1", "--turns",
                                            blank };
    ProcessResult most = run_process(WIMBO_LAB_PATH, args);
    EXPECT_EQ(most.exit_code, 0) << most.err;
    // The unnamed stream is closed at the end of this statement, so the added newline is in the
    // file before the lab reads it again.
    std::ofstream(blank, std::ios::app) << "\n";
    expect_refusal(run_process(WIMBO_LAB_PATH, args), "one line more",
                   { blank + ":" + std::to_string(turns_most_lines + 1) + ":",
                     "at most " + std::to_string(turns_most_lines) + " lines" });
}

// Ties the lab's monitor limits to the layout computed by size_arena. At the limits the client
// must be at most 16384 on each side, and one pixel more must exceed it, so the constants can be
// neither too large nor too small. A change to the layout's margins or scaling may therefore call
// for new constants.
TEST(Lab, LargestMonitorIsTheLargestWhoseWindowTheGameDraws) {
    constexpr int32_t largest_drawn_side = 16384;  // both backends draw no larger window
    Arena a = {};
    ASSERT_TRUE(size_arena(&a, lab_largest_monitor_width, lab_largest_monitor_height));
    EXPECT_LE(a.client_width, largest_drawn_side);
    EXPECT_LE(a.client_height, largest_drawn_side);
    // Each successful size_arena is paired with a free_arena before the Arena is sized again.
    free_arena(&a);
    // One pixel more on a side makes the layout too large on that side.
    ASSERT_TRUE(size_arena(&a, lab_largest_monitor_width + 1, lab_largest_monitor_height + 1));
    EXPECT_GT(a.client_width, largest_drawn_side);
    EXPECT_GT(a.client_height, largest_drawn_side);
    free_arena(&a);

    const std::string largest =
        std::to_string(lab_largest_monitor_width) + "x" + std::to_string(lab_largest_monitor_height);
    std::vector<std::string> args = { "sim", "--monitor", largest, "--stage", "1" };
    std::vector<char*> argv;
    // argv holds pointers into the strings of args, so args must not grow or change from here
    // until the parser is done.
    for (std::string& arg : args) argv.push_back(arg.data());
    FILE* quiet = fopen("/dev/null", "w");
    SimOptions o;
    // The parser is called in this process instead of through run_process, so the numbers it took
    // from the command line can be read back.
    EXPECT_TRUE(parse_sim_options(static_cast<int>(argv.size()), argv.data(), 1, false, &o, quiet));
    fclose(quiet);
    EXPECT_EQ(o.monitor_width, lab_largest_monitor_width);
    EXPECT_EQ(o.monitor_height, lab_largest_monitor_height);
}

// The versions are compared through what the two programs print: the game's prefix is cut off, the
// lab's is put in its place, and the rest must match to the newline.
TEST(Lab, VersionIsTheGames) {
    ProcessResult lab = run_process(WIMBO_LAB_PATH, { "--version" });
    // DISPLAY is taken out of the environment, so the game has to answer without one.
    ProcessResult game = run_process(WIMBO_DASH_PATH, { "--version" }, { "DISPLAY" });
    ASSERT_EQ(lab.exit_code, 0) << lab.err;
    ASSERT_EQ(game.exit_code, 0) << game.err;
    const std::string prefix = "wimbo-dash ";
    // Checked with ASSERT because substr below throws when the text is shorter than the prefix.
    ASSERT_EQ(game.out.rfind(prefix, 0), 0u) << game.out;
    EXPECT_EQ(lab.out, "wimbo-lab " + game.out.substr(prefix.size()));
}

// Builds the sound bank in this process and compares it byte for byte with the files the lab
// writes. The second half covers the target folder: one that is missing, one whose parent is
// missing, and a file standing in its place.
TEST(Lab, SoundFilesAreTheExactImages) {
    ScratchFolder scratch("wimbo-lab-sounds");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path;
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "sounds", dir });
    ASSERT_EQ(r.exit_code, 0) << r.err;
    static SoundBank bank;
    synthesize_sound_bank(&bank);
    const struct { const char* name; SoundKind kind; } files[] = {
        { "running.wav", RunningLoop }, { "win.wav", WinJingle }, { "lose.wav", LoseJingle },
    };
    for (const auto& f : files) {
        std::string path = std::string(dir) + "/" + f.name;
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them this line would
        // declare a function named bytes.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The size must be settled before memcmp, which reads bytes.size() bytes of the image and
        // would run past its end for a longer file. A file that is missing reads as empty and
        // fails here too.
        ASSERT_EQ(bytes.size(), static_cast<size_t>(wav_image_bytes)) << f.name;
        EXPECT_EQ(0, memcmp(bytes.data(), sound_image(bank, f.kind).bytes, bytes.size())) << f.name;
        unlink(path.c_str());
    }
    // A missing folder is made, but never its missing parents; a file in the
    // folder's place cannot be written into.
    const std::string made = std::string(dir) + "/made";
    ProcessResult r2 = run_process(WIMBO_LAB_PATH, { "sounds", made });
    EXPECT_EQ(r2.exit_code, 0) << r2.err;
    // Removing the files is also the check that they were written, since unlink gives 0 only for a
    // name that exists.
    for (const auto& f : files) EXPECT_EQ(unlink((made + "/" + f.name).c_str()), 0) << f.name;
    // rmdir succeeds only on an empty folder, so the lab left nothing there but the three files.
    // It also makes the folder missing again, which the "/deeper" case below relies on.
    EXPECT_EQ(rmdir(made.c_str()), 0);
    const std::string file = std::string(dir) + "/file";
    fclose(fopen(file.c_str(), "w"));
    const struct { std::string folder; std::string says; } failures[] = {
        { made + "/deeper", "cannot make the folder" },
        { "/nonexistent/folder", "cannot make the folder" },
        { file, "cannot write " + file + "/running.wav: Not a directory" },
    };
    for (const auto& f : failures) {
        ProcessResult failed = run_process(WIMBO_LAB_PATH, { "sounds", f.folder });
        // A folder that cannot be made or written is a failure at work, exit 1; exit 2 is kept for
        // a wrong command line.
        EXPECT_EQ(failed.exit_code, 1) << f.folder;
        EXPECT_NE(failed.err.find(f.says), std::string::npos) << f.folder << ": " << failed.err;
    }
    EXPECT_NE(access(made.c_str(), F_OK), 0) << "the parent of a missing folder was made";
}

// Reads a 24-bit bottom-up BMP into 0x00RRGGBB words, top row first.
static bool read_bmp(const std::string& path, int32_t* w, int32_t* h, std::vector<uint32_t>* pixels) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The two BMP headers take 14 + 40 = 54 bytes, so once this passes, the header reads below
    // stay inside b.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    // BMP numbers are little-endian. Each byte goes through uint8_t first, because a plain char of
    // 0x80 or more may be negative and its sign bits would spill into the higher bytes.
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                    static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint8_t>(b[at + 3]) << 24);
    };
    *w = le32(18);
    *h = le32(22);
    // Pixels must follow the headers directly. A negative height would mean rows stored from the
    // top, which this reader refuses. The pixel depth is a 16-bit field, so the mask drops the two
    // bytes of the next field that le32 reads along with it.
    if (le32(10) != 54 || *w <= 0 || *h <= 0 || (le32(28) & 0xFFFF) != 24) return false;
    // Rows are padded to a multiple of four bytes: 649 pixels take 1947 bytes, and (1947 + 3) / 4
    // * 4 gives 1948.
    size_t row = (static_cast<size_t>(*w) * 3 + 3) / 4 * 4;
    // A file cut short is refused before any pixel is read. By then *w and *h are already set, so
    // callers must go by the result and not by the sizes.
    if (b.size() < 54 + row * static_cast<size_t>(*h)) return false;
    pixels->resize(static_cast<size_t>(*w) * static_cast<size_t>(*h));
    for (int32_t y = 0; y < *h; y++) {
        // The file stores the bottom row first, so with a height of 664 the picture's row 0 is
        // read from stored row 663.
        const uint8_t* r = reinterpret_cast<const uint8_t*>(b.data()) + 54 + row * static_cast<size_t>(*h - 1 - y);
        // Each pixel is stored as blue, green, red, so the third byte goes to the top of the word.
        for (int32_t x = 0; x < *w; x++)
            (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(*w) + static_cast<size_t>(x)] =
                uint32_t{ r[3 * x + 2] } << 16 | uint32_t{ r[3 * x + 1] } << 8 | r[3 * x];
    }
    return true;
}

// Draws the match of a one-turn script at a known step and checks single pixels whose colour
// follows from where the player went, plus the size of the layout.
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
    // Of the 150 steps, 10 go right and 140 go down, so the player has reached (10, 370) and row
    // 260 lies inside the trail.
    EXPECT_EQ(at(10, 260), 0x464B55u);
    EXPECT_EQ(at(11, 260), 0x464B55u);
    EXPECT_EQ(at(10, 100), 0xF2E7CCu);  // a lattice line the player never touched
    EXPECT_EQ(at(15, 105), 0xFFF6E1u);  // plain paper
    EXPECT_EQ(at(0, 105), 0xB0996Fu);   // the border

    // Leaving out --out is a wrong command line, exit 2; a path that cannot be written, tried
    // next, is a failed write, exit 1.
    ProcessResult missing = run_process(WIMBO_LAB_PATH, { "shot", "--monitor", "858x600", "--stage", "1" });
    EXPECT_EQ(missing.exit_code, 2);
    ProcessResult unwritable = run_process(WIMBO_LAB_PATH, { "shot", "--monitor", "858x600", "--stage", "1", "--out",
                                                             "/nonexistent/x.bmp" });
    EXPECT_EQ(unwritable.exit_code, 1);
    unlink(turns.c_str());
    unlink(out.c_str());
}

// Runs the lab with files limited to a few kilobytes: a longer write fails
// half-way (even for root), as on a full disk.
static ProcessResult run_lab_with_small_files(const std::vector<std::string>& args) {
    // Ignoring XFSZ carries over the exec, so a write past the limit comes back to the lab as an
    // error it can report instead of ending it by a signal. The limit is in blocks of 512 bytes:
    // 20 blocks are 10240 bytes. With -c, the word after the script becomes $0, here the lab's
    // path, and "$@" passes the arguments on unsplit.
    std::vector<std::string> shell = { "-c", "trap '' XFSZ; ulimit -f 20; exec \"$0\" \"$@\"", WIMBO_LAB_PATH };
    shell.insert(shell.end(), args.begin(), args.end());
    return run_process("/bin/sh", shell);
}

// Replaces an old picture with success first, then runs writes that must fail and compares the
// folder with its remembered state after each. The cases share that state, so one that damages a
// file makes the later ones fail as well.
TEST(Lab, OutputFilesAreReplacedWholeOrLeftAsTheyWere) {
    ScratchFolder dir("wimbo-lab-test");
    ASSERT_FALSE(dir.path.empty());
    const std::string picture = dir.write("shot.bmp", "an older picture");
    auto shot_to = [](const std::string& out) {
        return std::vector<std::string>{ "shot", "--monitor", "640x400", "--stage", "1", "--steps", "50", "--out", out };
    };
    // A written picture takes the old one's place, and nothing else is left beside it.
    ProcessResult r = run_process(WIMBO_LAB_PATH, shot_to(picture));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    int32_t w = 0, h = 0;
    std::vector<uint32_t> px;
    EXPECT_TRUE(read_bmp(picture, &w, &h, &px));
    // Taken after the successful run: this new picture, not the older text, is what the failures
    // below must leave in place.
    const std::string good_picture = read_bytes(picture);
    std::filesystem::create_directory(dir.path + "/a-folder");
    std::filesystem::create_directory(dir.path + "/sounds");
    const std::string sound = dir.write("sounds/running.wav", "an older sound");
    // The list is taken once everything is set up, so a temporary file left behind by a failed
    // write would appear as an extra name.
    const std::vector<std::string> before = names_in(dir.path);
    ASSERT_EQ(before, (std::vector<std::string>{ "a-folder", "shot.bmp", "sounds" }));

    // A failed write ends with 1 and one line giving the system's reason; the
    // old file is as it was and no part of the new one is left.
    const struct {
        std::vector<std::string> args;
        bool small_files;
        std::string target, reason;
    } failures[] = {
        { shot_to(dir.path + "/a-folder"), false, dir.path + "/a-folder", "it is a folder" },
        { shot_to("/dev/full"), false, "/dev/full", "No space left on device" },
        { shot_to(dir.path + "/gone/shot.bmp"), false, dir.path + "/gone/shot.bmp", "No such file or directory" },
        { shot_to(picture), true, picture, "File too large" },
        { { "sounds", dir.path + "/sounds" }, true, sound, "File too large" },
    };
    for (const auto& f : failures) {
        ProcessResult failed = f.small_files ? run_lab_with_small_files(f.args) : run_process(WIMBO_LAB_PATH, f.args);
        EXPECT_EQ(failed.exit_code, 1) << f.target << ": " << failed.err;
        EXPECT_TRUE(failed.out.empty()) << f.target;
        // The whole of standard error is compared, so a second line or a missing newline fails
        // too.
        EXPECT_EQ(failed.err, "wimbo-lab: cannot write " + f.target + ": " + f.reason + "\n") << f.target;
        EXPECT_EQ(names_in(dir.path), before) << f.target;
        // A folder given as --out must not be taken as a place to write into either.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path + "/a-folder")) << f.target;
        // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print the bytes of both
        // pictures on a failure.
        EXPECT_TRUE(read_bytes(picture) == good_picture) << f.target << ": the old picture changed";
        EXPECT_EQ(read_bytes(sound), "an older sound") << f.target;
        // The failed sounds run must not leave win.wav or lose.wav beside the old file.
        EXPECT_EQ(names_in(dir.path + "/sounds"), std::vector<std::string>{ "running.wav" }) << f.target;
    }
}

// Every answer on standard output is checked to its last byte, the final flush and
// close included: a full device, a file that may grow no further (at once, or half
// way through a trace) give one line with the reason and exit 1, never a silent 0.
TEST(Lab, AnswersThatStandardOutputDidNotTakeFailWithTheReason) {
    ScratchFolder dir("wimbo-lab-test");
    ASSERT_FALSE(dir.path.empty());
    const std::string file = dir.path + "/out.txt";
    const std::vector<std::string> trace = { "sim", "--monitor", "1920x1080", "--stage", "5", "--steps", "5000" };
    const std::vector<std::vector<std::string>> commands = {
        trace,
        { "sim", "--monitor", "1366x768", "--stage", "3", "--steps", "3000", "--summary" },
        { "soak", "--matches", "2", "--seed", "7" },
        { "--help" },
        { "--version" },
    };
    const struct {
        // size_limit is either "unlimited" or a number of 512-byte blocks, as the size check at
        // the end of this test shows; 0 lets no byte into the file. /dev/full refuses writes by
        // itself and needs no limit.
        std::string sink, size_limit, reason;
    } sinks[] = {
        { "/dev/full", "unlimited", "No space left on device" },
        { file, "0", "File too large" },
    };
    for (const std::vector<std::string>& args : commands) {
        // Names the case by its first and last words, such as "sim 5000" for the trace, or by the
        // one word it has.
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args.back() : ""));
        // Where the output has room, the same command succeeds.
        ProcessResult good = run_process_writing_to(file, "unlimited", WIMBO_LAB_PATH, args);
        EXPECT_EQ(good.exit_code, 0) << good.err;
        // A command that printed nothing would also exit with 0, and could then not show whether a
        // refused write is noticed.
        EXPECT_GT(std::filesystem::file_size(file), 0u);
        for (const auto& s : sinks) {
            ProcessResult r = run_process_writing_to(s.sink, s.size_limit, WIMBO_LAB_PATH, args, {});
            EXPECT_EQ(r.exit_code, 1) << s.sink << ": " << r.err;
            EXPECT_EQ(r.err, "wimbo-lab: cannot write standard output: " + s.reason + "\n") << s.sink;
        }
    }
    // A trace cut half way by a small filesystem: the part written, then the failure.
    const std::string whole = run_process(WIMBO_LAB_PATH, trace).out;
    ProcessResult cut = run_process_writing_to(file, "20", WIMBO_LAB_PATH, trace);
    EXPECT_EQ(cut.exit_code, 1) << cut.err;
    EXPECT_EQ(cut.err, "wimbo-lab: cannot write standard output: File too large\n");
    const std::string written = read_bytes(file);
    // 20 blocks of 512 bytes are 10240: the file must be filled right up to the limit, which also
    // needs a trace longer than that.
    EXPECT_EQ(written.size(), 20u * 512);
    EXPECT_EQ(whole.compare(0, written.size(), written), 0) << "the part written is not the trace's start";
}

// `wimbo-lab soak`: a clean run, its option errors, its counts, a fraction of a minute.
TEST(SoakCommand, ShortSoakRunsCleanAndReportsItsFigures) {
    // No seed is given and the counts depend on the machine's speed, so just the fixed words of
    // the report are looked for.
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "soak", "--seconds", "20" }, {}, 120.0);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("soak: seed "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" invariants checked in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" invariant checks per minute"), std::string::npos) << r.out;
}

// Checks the exit code alone for values at or beyond the edge of what soak accepts, then one
// accepted value right at the edge.
TEST(SoakCommand, OptionErrors) {
    // Some rows are numbers that a general parser such as strtod would take, like 1e-2 and inf;
    // soak must refuse them all the same. 100001 minutes is one over the limit.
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
    // 18446744073709551615 is 2^64 - 1, the largest 64-bit seed. Together with the refused row one
    // higher it pins the upper end of the range.
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "soak", "--matches", "1", "--seed", "18446744073709551615" });
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(SoakCommand, StagesPlayedToAnEndAreCountedApartFromTheMatches) {
    // A match goes on through every ending of its stages, so its stages are counted apart.
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "soak", "--matches", "4", "--seed", "11" }, {}, 120.0);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // Searching for the newline first skips a "soak: " at the very start of the output and finds
    // one that begins a later line; at + 1 then steps over that newline.
    const size_t at = r.out.find("\nsoak: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    unsigned long long steps = 0, matches = 0, ended = 0, won = 0, lost = 0, drawn = 0;
    // sscanf returns how many numbers it read, so wording that differs before the last number
    // gives fewer than 6 and fails here.
    ASSERT_EQ(sscanf(r.out.c_str() + at + 1,
                     "soak: %llu steps, %llu matches, %llu stages played to an end (%llu won, %llu lost, %llu drawn)",
                     &steps, &matches, &ended, &won, &lost, &drawn), 6)
        << r.out;
    EXPECT_EQ(matches, 4u);
    // Without this, the sum below would also hold for a run in which no stage ended, as 0 = 0.
    EXPECT_GT(ended, 0u);
    EXPECT_EQ(won + lost + drawn, ended) << r.out;
}

TEST(SoakCommand, MinutesMayBeAFraction) {
    // 0.01 minutes are 0.6 s: neither cut to nothing nor rounded up to a minute.
    ProcessResult r = run_process(WIMBO_LAB_PATH, { "soak", "--minutes", "0.01", "--seed", "3" }, {}, 60.0);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const size_t at = r.out.find(" invariants checked in ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // stod reads the number at the front and ignores what follows it, so the unit after it does
    // not matter.
    const double seconds = std::stod(r.out.substr(at + strlen(" invariants checked in ")));
    // A time cut to whole minutes or seconds would be 0 and end below 0.6 s; one rounded up to a
    // minute would pass 30 s. The gap between the bounds leaves room for a slow machine.
    EXPECT_GE(seconds, 0.6);
    EXPECT_LT(seconds, 30.0);
}

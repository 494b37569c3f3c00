// wimbo-lab run as a user would: scripted matches, option errors, sound files.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include "sound/sound.h"
#include "support/process.h"

static std::string write_temp(const std::string& text) {
    char path[] = "/tmp/wimbo-lab-test-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    return path;
}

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
    std::vector<std::string> seeded = base;
    seeded.insert(seeded.end(), { "--seed", "12345" });
    ProcessResult c = run_process(WIMBO_LAB_PATH, seeded);
    EXPECT_NE(a.out, c.out);

    std::vector<std::string> summary = base;
    summary.push_back("--summary");
    ProcessResult s = run_process(WIMBO_LAB_PATH, summary);
    std::vector<std::string> lines = lines_of(s.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines_of(a.out).back());
    EXPECT_EQ(lines[1].rfind("steps per CPU second: ", 0), 0u);
}

TEST(Lab, BadOptionsAndTurnFiles) {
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
    };
    for (const auto& args : bad) {
        ProcessResult r = run_process(WIMBO_LAB_PATH, args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(r.exit_code, 2) << joined;
        EXPECT_FALSE(r.err.empty()) << joined;
        EXPECT_TRUE(r.out.empty()) << joined;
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
        EXPECT_TRUE(r.out.empty());
        unlink(path.c_str());
    }
    ProcessResult help = run_process(WIMBO_LAB_PATH, { "--help" });
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("sim --monitor WxH --stage N"), std::string::npos);
    EXPECT_NE(help.out.find("sounds DIR"), std::string::npos);
}

TEST(Lab, SoundFilesAreTheExactImages) {
    char dir[] = "/tmp/wimbo-lab-sounds-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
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
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), static_cast<size_t>(wav_image_bytes)) << f.name;
        EXPECT_EQ(0, memcmp(bytes.data(), sound_image(bank, f.kind).bytes, bytes.size())) << f.name;
        unlink(path.c_str());
    }
    rmdir(dir);
    ProcessResult missing = run_process(WIMBO_LAB_PATH, { "sounds", "/nonexistent/folder" });
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("cannot write"), std::string::npos);
}

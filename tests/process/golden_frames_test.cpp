// Golden frames: every screen at two monitor sizes, with and without a picture, as
// `wimbo-lab shot` draws it, compared pixel for pixel with tests/golden (a difference
// image on a mismatch); the cases are those of tests/golden/screens.txt.
// WIMBO_RECORD_GOLDEN=1 records them afresh (tests/README.md).
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "render/bmp_writer.h"
#include "support/process.h"
#include "support/screen_dump.h"

namespace {

// Holds the packed frames, both turns scripts and the pictures folder. It has no slash at its end,
// so the code below adds one wherever a name follows.
const std::string golden_dir = WIMBO_GOLDEN_DIR;

// The cases of tests/golden/screens.txt, which the shell suites read too.
struct Monitor {
    std::string size;
    std::string draw_rng, win_rng, drawn_steps;
};

struct Screen {
    std::string name;
    std::vector<std::string> options;  // with the stand-ins of screens.txt
};

struct GoldenCases {
    std::vector<Monitor> monitors;
    std::vector<Screen> screens;
};

// The words of one line.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// False, with what is wrong in *error, when a line is neither a comment nor a case.
bool read_golden_cases(GoldenCases* cases, std::string* error) {
    std::ifstream in(golden_dir + "/screens.txt");
    if (!in) {
        *error = "no " + golden_dir + "/screens.txt";
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = words_of(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "monitor" && w.size() == 5) {
            cases->monitors.push_back({ w[1], w[2], w[3], w[4] });
        } else if (w[0] == "screen" && w.size() >= 3) {
            cases->screens.push_back({ w[1], std::vector<std::string>(w.begin() + 2, w.end()) });
        } else {
            *error = "not a case: " + line;
            return false;
        }
    }
    return true;
}

// The options of a screen on a monitor, its stand-ins replaced.
std::vector<std::string> options_for(const Screen& s, const Monitor& m) {
    const std::pair<const char*, std::string> stand_ins[] = {
        { "{draw_rng}", m.draw_rng },
        { "{win_rng}", m.win_rng },
        { "{drawn_steps}", m.drawn_steps },
        { "{draw_turns}", golden_dir + "/draw-turns.txt" },
        { "{win_turns}", golden_dir + "/win-turns.txt" },
    };
    std::vector<std::string> options;
    for (const std::string& o : s.options) {
        std::string word = o;
        for (const auto& [from, to] : stand_ins) {
            const std::string f = from;
            for (size_t at = word.find(f); at != std::string::npos; at = word.find(f, at + to.size()))
                word.replace(at, f.size(), to);
        }
        options.push_back(word);
    }
    return options;
}

// Differing pixels white on the frame darkened to a quarter, so they stand out
// where they lie in the layout.
void write_difference(const std::string& path, const Capture& want, const Capture& got) {
    std::vector<uint32_t> diff(got.pixels.size());
    // The caller has already asserted equal sizes, so one index fits both frames. The mask drops
    // bits that the shift moves in from the next channel: 0xF2E7CC becomes 0x3C3933.
    for (size_t i = 0; i < diff.size(); i++)
        diff[i] = want.pixels[i] != got.pixels[i] ? 0x00FFFFFFu : (got.pixels[i] >> 2) & 0x003F3F3Fu;
    write_bmp_file(path.c_str(), diff.data(), got.width, got.height);
}

// Just the first character counts: unset, empty or "0" means compare.
bool recording() {
    const char* r = getenv("WIMBO_RECORD_GOLDEN");
    return r && r[0] == '1';
}

// The screens with the stage picture only where the lab shows pictures: a
// backend that reads none draws them on plain paper.
std::vector<bool> picture_choices() {
    if (WIMBO_PROGRAMS_SHOW_PICTURES) return { false, true };
    printf("this build's lab shows no stage pictures: the screens with one are left out\n");
    return { false };
}

TEST(GoldenFrames, EveryScreenMatchesItsGoldenFramePixelForPixel) {
    GoldenCases cases;
    std::string error;
    ASSERT_TRUE(read_golden_cases(&cases, &error)) << error;
    const std::vector<bool> choices = picture_choices();
    int32_t compared = 0;
    for (const Monitor& m : cases.monitors) {
        for (const Screen& s : cases.screens) {
            for (bool picture : choices) {
                const std::string name = s.name + "-" + m.size + (picture ? "-picture" : "");
                SCOPED_TRACE(name);
                // Suites of other checkouts may draw the same frames at the same
                // time into the same folder: a name of this process's own.
                const std::string own = name + "-" + std::to_string(static_cast<long>(getpid()));
                const std::string shot = testing::TempDir() + "golden-" + own + ".bmp";
                std::vector<std::string> args = { "shot", "--monitor", m.size, "--stage", "1", "--out", shot };
                for (const std::string& o : options_for(s, m)) args.push_back(o);
                if (picture) {
                    args.push_back("--images");
                    args.push_back(golden_dir + "/pictures");
                }
                const ProcessResult r = run_process(WIMBO_LAB_PATH, args);
                ASSERT_EQ(r.exit_code, 0) << r.err;
                const std::string golden = golden_dir + "/" + name + ".bmp.gz";
                if (recording()) {
                    const ProcessResult z = run_process("/bin/sh", { "-c", "gzip -9nc '" + shot + "' > '" + golden + "'" });
                    ASSERT_EQ(z.exit_code, 0) << z.err;
                    remove(shot.c_str());
                    continue;
                }
                const ProcessResult unzipped = run_process("/bin/gzip", { "-dc", golden });
                ASSERT_EQ(unzipped.exit_code, 0) << "no golden frame " << golden << " (record with WIMBO_RECORD_GOLDEN=1)";
                Capture want, got;
                ASSERT_TRUE(parse_bmp(unzipped.out, &want)) << golden;
                ASSERT_TRUE(parse_bmp(read_file_bytes(shot), &got)) << shot;
                ASSERT_EQ(got.width, want.width);
                ASSERT_EQ(got.height, want.height);
                int64_t differing = 0;
                for (size_t i = 0; i < got.pixels.size(); i++) differing += got.pixels[i] != want.pixels[i];
                if (differing != 0) {
                    const std::string diff = testing::TempDir() + "golden-" + own + "-difference.bmp";
                    write_difference(diff, want, got);
                    ADD_FAILURE() << differing << " pixels differ; drawn: " << shot << ", difference: " << diff;
                } else {
                    remove(shot.c_str());
                }
                compared++;
            }
        }
    }
    if (!recording()) {
        EXPECT_EQ(compared, 12 * static_cast<int32_t>(choices.size()));
    }
}

// The frames must differ where the screens differ, or a shot option that does
// nothing would pass unseen.
TEST(GoldenFrames, TheGoldenScreensAreAllDifferent) {
    if (recording()) GTEST_SKIP() << "recording";
    GoldenCases cases;
    std::string error;
    ASSERT_TRUE(read_golden_cases(&cases, &error)) << error;
    std::vector<std::string> seen;
    for (const Monitor& m : cases.monitors) {
        for (const Screen& s : cases.screens) {
            for (bool picture : { false, true }) {
                const std::string name = s.name + "-" + m.size + (picture ? "-picture" : "");
                const ProcessResult unzipped = run_process("/bin/gzip", { "-dc", golden_dir + "/" + name + ".bmp.gz" });
                ASSERT_EQ(unzipped.exit_code, 0) << name;
                for (const std::string& other : seen) ASSERT_NE(other, unzipped.out) << name;
                seen.push_back(unzipped.out);
            }
        }
    }
}

}  // namespace

// Golden frames: every screen at two monitor sizes, with and without a picture, as
// `wimbo-lab shot` draws it, compared pixel for pixel with tests/golden (a difference
// image on a mismatch). WIMBO_RECORD_GOLDEN=1 records them afresh (tests/README.md).
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "render/bmp_writer.h"
#include "support/process.h"
#include "support/screen_dump.h"

namespace {

// Holds the packed frames, both turns scripts and the pictures folder. It has no slash at its end,
// so the code below adds one wherever a name follows.
const std::string golden_dir = WIMBO_GOLDEN_DIR;

// One row ties seeds and step counts to a monitor size, because the arena is sized from the
// monitor and a match found for one size need not end the same way on another. The values are text
// since they go straight onto a command line.
struct Monitor {
    const char* size;
    const char* draw_rng;  // with draw-turns.txt: running at 600 steps, lost, then drawn
    const char* drawn_steps;
    const char* win_rng;   // with win-turns.txt: won
};

const Monitor monitors[] = {
    { "640x400", "7", "2640", "244" },
    { "1024x768", "21", "2670", "66" },
};

// The name becomes part of the golden file's name, so renaming a screen means renaming or
// recording its frames. The options are a plain function pointer, so the lambdas in the table
// cannot capture and get the monitor as an argument.
struct Screen {
    const char* name;
    std::vector<std::string> (*options)(const Monitor& m);
};

// Running, paused, lost and drawn all come from this one scripted match; they differ in the step
// count and the options added after it.
std::vector<std::string> draw_match(const Monitor& m, const char* steps) {
    return { "--rng", m.draw_rng, "--turns", golden_dir + "/draw-turns.txt", "--steps", steps };
}

const Screen screens[] = {
    { "ready", [](const Monitor&) { return std::vector<std::string>{ "--ready" }; } },
    { "running", [](const Monitor& m) { return draw_match(m, "600"); } },
    { "paused",
      [](const Monitor& m) {
          std::vector<std::string> o = draw_match(m, "600");
          o.push_back("--pause");
          return o;
      } },
    { "won",
      [](const Monitor& m) {
          // The win has its own seed and script; 5000 is a step limit, not the step at which the
          // match is won.
          return std::vector<std::string>{ "--rng", m.win_rng, "--turns", golden_dir + "/win-turns.txt", "--steps",
                                           "5000" };
      } },
    { "lost", [](const Monitor& m) { return draw_match(m, "5000"); } },
    { "drawn",
      [](const Monitor& m) {
          // With --continue the match plays on past its loss to the later draw. The lost screen
          // leaves it out, so its limit of 5000 steps, though beyond 2640 and 2670, still shows
          // the first ending.
          std::vector<std::string> o = draw_match(m, m.drawn_steps);
          o.push_back("--continue");
          return o;
      } },
};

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

TEST(GoldenFrames, EveryScreenMatchesItsGoldenFramePixelForPixel) {
    int32_t compared = 0;
    for (const Monitor& m : monitors) {
        for (const Screen& s : screens) {
            for (bool picture : { false, true }) {
                // For example "won-1024x768-picture". The test below builds names in the same way,
                // so both must change together.
                const std::string name = std::string(s.name) + "-" + m.size + (picture ? "-picture" : "");
                SCOPED_TRACE(name);
                // Suites of other checkouts may draw the same frames at the same
                // time into the same folder: a name of this process's own.
                const std::string own = name + "-" + std::to_string(static_cast<long>(getpid()));
                const std::string shot = testing::TempDir() + "golden-" + own + ".bmp";
                std::vector<std::string> args = { "shot", "--monitor", m.size, "--stage", "1", "--out", shot };
                for (const std::string& o : s.options(m)) args.push_back(o);
                if (picture) {
                    args.push_back("--images");
                    args.push_back(golden_dir + "/pictures");
                }
                const ProcessResult r = run_process(WIMBO_LAB_PATH, args);
                ASSERT_EQ(r.exit_code, 0) << r.err;
                const std::string golden = golden_dir + "/" + name + ".bmp.gz";
                if (recording()) {
                    // The shell is there for the redirection. With -n gzip stores neither file
                    // name nor time, so an unchanged frame packs to the same bytes.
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
                // Sizes must agree before the loop below indexes both frames by the same number.
                ASSERT_EQ(got.width, want.width);
                ASSERT_EQ(got.height, want.height);
                int64_t differing = 0;
                for (size_t i = 0; i < got.pixels.size(); i++) differing += got.pixels[i] != want.pixels[i];
                if (differing != 0) {
                    const std::string diff = testing::TempDir() + "golden-" + own + "-difference.bmp";
                    write_difference(diff, want, got);
                    ADD_FAILURE() << differing << " pixels differ; drawn: " << shot << ", difference: " << diff;
                } else {
                    // A matching shot is deleted; after a mismatch it stays beside the difference
                    // image, and the loop goes on to the next frame.
                    remove(shot.c_str());
                }
                compared++;
            }
        }
    }
    if (!recording()) {
        // 2 monitors x 6 screens x 2 picture settings; a lost table row would otherwise go
        // unnoticed. Recording skips the count.
        EXPECT_EQ(compared, 24);
    }
}

// The frames must differ where the screens differ, or a shot option that does
// nothing would pass unseen.
TEST(GoldenFrames, TheGoldenScreensAreAllDifferent) {
    if (recording()) GTEST_SKIP() << "recording";
    std::vector<std::string> seen;
    for (const Monitor& m : monitors) {
        for (const Screen& s : screens) {
            for (bool picture : { false, true }) {
                const std::string name = std::string(s.name) + "-" + m.size + (picture ? "-picture" : "");
                const ProcessResult unzipped = run_process("/bin/gzip", { "-dc", golden_dir + "/" + name + ".bmp.gz" });
                ASSERT_EQ(unzipped.exit_code, 0) << name;
                // Each frame is compared with those before it as whole unzipped files, across
                // screens, monitors and picture settings.
                for (const std::string& other : seen) ASSERT_NE(other, unzipped.out) << name;
                seen.push_back(unzipped.out);
            }
        }
    }
}

}  // namespace

// The SDL backend's sound output and the --audio-test mode, driven through SDL's `disk`
// driver (which writes what the callback produced to a file) and an unknown
// driver name (which makes SDL refuse the device).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include "app/audio_test.h"
#include "platform/audio.h"
#include "sound/sound.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
struct ScopedEnv {
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        const char* old = getenv(name);
        had_old = old != nullptr;
        if (had_old) old_value = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_old) setenv(name, old_value.c_str(), 1); else unsetenv(name);
    }
    const char* name;
    bool had_old = false;
    std::string old_value;
};

std::string temp_path(const char* leaf) {
    return testing::TempDir() + "wimbo-sound-" + std::to_string(getpid()) + "-" + leaf;
}

long file_size(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The disk driver plays in real time, slower still on a loaded machine: waits for
// what it has written end at this deadline only when it has stopped writing.
constexpr auto written_deadline = std::chrono::minutes(2);

// Waits until the file holds at least bytes; false at the deadline.
bool wait_for_size(const std::string& path, long bytes) {
    const auto end = std::chrono::steady_clock::now() + written_deadline;
    while (file_size(path) < bytes) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

std::vector<int16_t> read_samples(const std::string& path) {
    std::vector<int16_t> samples(static_cast<size_t>(std::max(0L, file_size(path)) / 2));
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return {};
    samples.resize(fread(samples.data(), 2, samples.size(), f));
    fclose(f);
    return samples;
}

// The output opened on SDL's disk driver, which writes what it plays to a file.
class SoundDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { synthesize_sound_bank(&bank); }
    void SetUp() override {
        const char* reason = "";
        ASSERT_TRUE(open_audio(&reason)) << reason;
    }
    void TearDown() override {
        close_audio();
        remove(out_path.c_str());
    }
    const std::string out_path = temp_path("device.raw");
    ScopedEnv driver{ "SDL_AUDIODRIVER", "disk" };
    ScopedEnv file{ "SDL_DISKAUDIOFILE", out_path };
    static SoundBank bank;
};
SoundBank SoundDevice::bank;

TEST_F(SoundDevice, DeliversTheOnceImageExactlyThenSilence) {
    const WavImage& jingle = sound_image(bank, WinJingle);
    EXPECT_TRUE(play_wav(jingle.bytes, sizeof jingle.bytes, false));
    EXPECT_TRUE(wav_playing());

    // The disk driver writes in real time; wait (bounded) until the whole jingle
    // and some silence after it have been written.
    const long wanted = 2L * (wav_sample_count + 8192);
    ASSERT_TRUE(wait_for_size(out_path, wanted)) << "the device stopped writing at " << file_size(out_path);
    EXPECT_FALSE(wav_playing()) << "a once-image stops sounding after its end";
    close_audio();

    const std::vector<int16_t> out = read_samples(out_path);
    ASSERT_GE(static_cast<long>(out.size()) * 2, wanted);
    // The device ran silent before the jingle began; sample 0 of the jingle is 0,
    // so it starts one before the first sample that is not.
    size_t first = 0;
    while (first < out.size() && out[first] == 0) ++first;
    ASSERT_GE(first, 1u);
    const size_t start = first - 1;
    ASSERT_LE(start + wav_sample_count + 1000, out.size());
    int32_t mismatches = 0;
    for (int32_t k = 0; k < wav_sample_count; ++k)
        mismatches += out[start + k] != sound_sample(jingle, k);
    EXPECT_EQ(mismatches, 0);
    for (size_t k = start + wav_sample_count; k < out.size(); ++k) ASSERT_EQ(out[k], 0) << "after the end, sample " << k;
}

TEST_F(SoundDevice, StopSilencesALoopWithinOneBuffer) {
    const WavImage& loop = sound_image(bank, RunningLoop);
    EXPECT_TRUE(play_wav(loop.bytes, sizeof loop.bytes, true));
    ASSERT_TRUE(wait_for_size(out_path, 2L * 8192)) << "the device stopped writing at " << file_size(out_path);
    stop_wav();
    EXPECT_FALSE(wav_playing());
    // NOTE: the disk driver writes through a C stream, which passes samples on to
    // the file in blocks of up to BUFSIZ bytes: when the stop came, up to BUFSIZ / 2
    // samples already played may not have reached the file. Right after a block,
    // as on an idle machine, none; on a loaded one this thread may look only once
    // the device has played most of the next block.
    const long stopped_at = file_size(out_path) / 2;
    ASSERT_TRUE(wait_for_size(out_path, 2L * (stopped_at + BUFSIZ / 2 + 8192)))
        << "the device stopped writing at " << file_size(out_path);
    close_audio();
    EXPECT_FALSE(play_wav(loop.bytes, sizeof loop.bytes, true)) << "no output after close";

    const std::vector<int16_t> out = read_samples(out_path);
    ASSERT_GE(static_cast<long>(out.size()), stopped_at + BUFSIZ / 2 + 8192);
    // The buffer being written when stop came (512 frames, and one SDL may hold) may still sound.
    for (size_t k = static_cast<size_t>(stopped_at) + BUFSIZ / 2 + 1024; k < out.size(); ++k)
        ASSERT_EQ(out[k], 0) << "after the stop, sample " << k;
}

struct AudioTestCase {
    const char* driver;
    int exit_code;
    const char* message;  // our line on standard error, empty when nothing is refused
};

const AudioTestCase audio_test_cases[] = {
    { "disk", 0, "" },
    { "nonexistent", 1, "sound 1 (RunningLoop) was refused" },
};

TEST(SoundAudioTest, ExitCodeFollowsTheDevice) {
    std::vector<SoundBank> bank(1);  // 130 kB: not on the stack
    for (const AudioTestCase& c : audio_test_cases) {
        const std::string out_path = temp_path("audio-test.raw");
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        ScopedEnv file("SDL_DISKAUDIOFILE", out_path);
        testing::internal::CaptureStderr();
        const int code = run_audio_test("wimbo-dash", bank.data());
        const std::string err = testing::internal::GetCapturedStderr();
        remove(out_path.c_str());
        EXPECT_EQ(code, c.exit_code) << c.driver;
        // SDL's disk driver announces itself on standard error; only our line matters.
        if (c.message[0] == '\0') {
            EXPECT_EQ(err.find("refused"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find(std::string("wimbo-dash: audio test: ") + c.message), std::string::npos) << err;
        }
    }
}

TEST(SoundAudioTest, GameExecutableExitCode) {
    for (const AudioTestCase& c : audio_test_cases) {
        const std::string out_path = temp_path("process.raw");
        const std::string command = std::string("SDL_AUDIODRIVER=") + c.driver + " SDL_DISKAUDIOFILE='" + out_path +
                                    "' '" WIMBO_DASH_PATH "' --audio-test 2>/dev/null";
        const int status = system(command.c_str());
        remove(out_path.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << command;
    }
}

}  // namespace

// What the audio device pulls from the player record: loops without a seam,
// once-sounds followed by silence, stop and replace taking effect at once.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>
#include "sound/sound.h"

namespace {

class SoundPlayerMix : public ::testing::Test {
protected:
    static void SetUpTestSuite() { synthesize_sound_bank(&bank); }
    void SetUp() override { player = SoundPlayer{ &bank, 0, nullptr, 0, 0 }; }

    // Pulls n samples in chunks of the given size, as a device would.
    std::vector<int16_t> pull(int32_t n, int32_t chunk) {
        std::vector<int16_t> out(static_cast<size_t>(n), 12345);
        for (int32_t done = 0; done < n; done += chunk) mix_sound(&player, out.data() + done, std::min(chunk, n - done));
        return out;
    }
    static int16_t sample(SoundKind kind, int32_t i) { return sound_sample(sound_image(bank, kind), i); }

    static SoundBank bank;
    SoundPlayer player;
};
SoundBank SoundPlayerMix::bank;

const int32_t chunk_sizes[] = { 1, 7, 512, 4096, 22050, 30000 };

TEST_F(SoundPlayerMix, LoopRepeatsTheImageWithoutAGap) {
    for (int32_t chunk : chunk_sizes) {
        SetUp();
        play_sound_loop(&player, RunningLoop);
        const int32_t n = 3 * wav_sample_count + 17;
        const std::vector<int16_t> out = pull(n, chunk);
        int32_t mismatches = 0;
        for (int32_t k = 0; k < n; ++k) mismatches += out[k] != sample(RunningLoop, k % wav_sample_count);
        EXPECT_EQ(mismatches, 0) << "chunk " << chunk;
        EXPECT_NE(player.playing, nullptr);
    }
}

TEST_F(SoundPlayerMix, LoopSeamIsNoBiggerThanAnyStepInside) {
    int32_t largest_step = 0;
    for (int32_t i = 1; i < wav_sample_count; ++i)
        largest_step = std::max(largest_step, std::abs(sample(RunningLoop, i) - sample(RunningLoop, i - 1)));
    play_sound_loop(&player, RunningLoop);
    pull(wav_sample_count - 3, 1000);
    const std::vector<int16_t> seam = pull(6, 6);
    const std::vector<int16_t> expected = { -107, sample(RunningLoop, 22048), -36, 0, 36, 72 };
    EXPECT_EQ(seam, expected);
    EXPECT_LE(std::abs(seam[3] - seam[2]), largest_step);
}

TEST_F(SoundPlayerMix, OncePlaysToTheEndThenSilence) {
    for (int32_t chunk : chunk_sizes) {
        SetUp();
        play_sound_once(&player, WinJingle);
        const int32_t n = wav_sample_count + 600;
        const std::vector<int16_t> out = pull(n, chunk);
        int32_t mismatches = 0;
        for (int32_t k = 0; k < n; ++k) mismatches += out[k] != (k < wav_sample_count ? sample(WinJingle, k) : 0);
        EXPECT_EQ(mismatches, 0) << "chunk " << chunk;
        EXPECT_EQ(player.playing, nullptr) << "chunk " << chunk;
    }
}

TEST_F(SoundPlayerMix, StopSilencesTheNextSample) {
    struct Case { bool loop; SoundKind kind; int32_t played; };
    const Case cases[] = { { true, RunningLoop, 100 }, { false, LoseJingle, 5000 }, { false, WinJingle, 0 } };
    for (const Case& c : cases) {
        SetUp();
        if (c.loop) play_sound_loop(&player, c.kind); else play_sound_once(&player, c.kind);
        pull(c.played, 64);
        stop_sound(&player);
        const std::vector<int16_t> out = pull(2 * wav_sample_count, 512);
        EXPECT_EQ(std::count(out.begin(), out.end(), 0), static_cast<long>(out.size())) << c.kind;
        EXPECT_EQ(player.playing, nullptr);
    }
}

TEST_F(SoundPlayerMix, NewSoundReplacesTheOldFromItsFirstSample) {
    play_sound_loop(&player, RunningLoop);
    pull(1000, 256);
    play_sound_once(&player, LoseJingle);
    std::vector<int16_t> out = pull(wav_sample_count + 100, 333);
    int32_t mismatches = 0;
    for (int32_t k = 0; k < wav_sample_count + 100; ++k)
        mismatches += out[k] != (k < wav_sample_count ? sample(LoseJingle, k) : 0);
    EXPECT_EQ(mismatches, 0) << "the once-sound must not fall back to the loop it replaced";

    // A loop replacing a once-sound loops.
    play_sound_once(&player, WinJingle);
    pull(50, 50);
    play_sound_loop(&player, RunningLoop);
    out = pull(wav_sample_count + 2, 4096);
    EXPECT_EQ(out[0], sample(RunningLoop, 0));
    EXPECT_EQ(out[wav_sample_count + 1], sample(RunningLoop, 1));
}

TEST_F(SoundPlayerMix, WithoutDeviceOrBankPlaybackIsRefusedAndSilent) {
    EXPECT_FALSE(play_sound_loop(&player, RunningLoop)) << "device 0 cannot accept a sound";
    EXPECT_FALSE(play_sound_once(&player, WinJingle));
    EXPECT_FALSE(play_sound_once(nullptr, WinJingle));
    EXPECT_FALSE(play_sound_loop(nullptr, RunningLoop));
    stop_sound(nullptr);

    SoundPlayer no_bank{ nullptr, 0, nullptr, 0, 0 };
    EXPECT_FALSE(play_sound_loop(&no_bank, RunningLoop));
    int16_t out[64];
    std::fill(std::begin(out), std::end(out), 99);
    mix_sound(&no_bank, out, 64);
    EXPECT_EQ(std::count(std::begin(out), std::end(out), 0), 64);
    std::fill(std::begin(out), std::end(out), 99);
    mix_sound(nullptr, out, 64);
    EXPECT_EQ(std::count(std::begin(out), std::end(out), 0), 64);
}

}  // namespace

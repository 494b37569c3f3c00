// What the SDL backend's callback device pulls from its mixer: the samples found
// in the game's WAV images, loops without a seam, once-images followed by silence,
// a new image replacing the old at once.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <vector>
#include "platform/sdl2/wav_mixer.h"
#include "sound/sound.h"

namespace {

// Each test loads the mixer through play, draws samples through pull and compares them with
// sample, which reads the same bank without going through the mixer. The bank is made once for the
// suite and shared, so tests may only read it; the mixer is emptied before each test.
class AudioMixer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { synthesize_sound_bank(&bank); }
    void SetUp() override { mixer = WavMixer{}; }

    // What play_wav hands the mixer for the image of a kind.
    void play(SoundKind kind, bool loop) {
        const uint8_t* samples = nullptr;
        int32_t count = 0;
        // A failed ASSERT leaves only this helper, not the test that called it; the mixer then
        // stays as it was.
        ASSERT_TRUE(find_wav_samples(sound_image(bank, kind).bytes, wav_image_bytes, &samples, &count));
        // The whole mixer is replaced, so no position or loop flag of the image before carries
        // over.
        mixer = WavMixer{ samples, count, 0, loop };
    }
    // Pulls n samples in chunks of the given size, as a device would.
    std::vector<int16_t> pull(int32_t n, int32_t chunk) {
        // The filler makes a sample that mix_wav leaves unwritten show up as a mismatch; zeros
        // would pass for silence.
        std::vector<int16_t> out(static_cast<size_t>(n), 12345);
        // The last chunk is cut to what is left: 66167 samples in chunks of 30000 come as 30000,
        // 30000 and 6167. With n = 0 the mixer is not called at all.
        for (int32_t done = 0; done < n; done += chunk) mix_wav(&mixer, out.data() + done, std::min(chunk, n - done));
        return out;
    }
    static int16_t sample(SoundKind kind, int32_t i) { return sound_sample(sound_image(bank, kind), i); }

    static SoundBank bank;
    WavMixer mixer;
};
SoundBank AudioMixer::bank;

// An image holds 22050 samples. Chunks of 7 end exactly on its last sample (3150 of them), chunks
// of 512 straddle it (43 leave 34 samples), and 30000 runs past the end within a single call.
const int32_t chunk_sizes[] = { 1, 7, 512, 4096, 22050, 30000 };

TEST_F(AudioMixer, LoopRepeatsTheImageWithoutAGap) {
    for (int32_t chunk : chunk_sizes) {
        // gtest calls SetUp once a test, not once a round; called here, it leaves an empty mixer
        // rather than the last round's if play fails.
        SetUp();
        play(RunningLoop, true);
        // Three whole passes and 17 samples more cross the seam three times.
        const int32_t n = 3 * wav_sample_count + 17;
        const std::vector<int16_t> out = pull(n, chunk);
        // Counting gives one failure a chunk size instead of one for each wrong sample.
        int32_t mismatches = 0;
        for (int32_t k = 0; k < n; ++k) mismatches += out[k] != sample(RunningLoop, k % wav_sample_count);
        EXPECT_EQ(mismatches, 0) << "chunk " << chunk;
        EXPECT_NE(mixer.samples, nullptr);
    }
}

TEST_F(AudioMixer, LoopSeamIsNoBiggerThanAnyStepInside) {
    int32_t largest_step = 0;
    // Samples are promoted to int before the subtraction, so even a step from -32768 to 32767 does
    // not overflow.
    for (int32_t i = 1; i < wav_sample_count; ++i)
        largest_step = std::max(largest_step, std::abs(sample(RunningLoop, i) - sample(RunningLoop, i - 1)));
    play(RunningLoop, true);
    // This leaves three samples before the end, so the next six are 22047, 22048, 22049, then 0, 1
    // and 2 of the next pass.
    pull(wav_sample_count - 3, 1000);
    const std::vector<int16_t> seam = pull(6, 6);
    const std::vector<int16_t> expected = { -107, sample(RunningLoop, 22048), -36, 0, 36, 72 };
    EXPECT_EQ(seam, expected);
    // From the last sample to the first is a step from -36 to 0, so 36.
    EXPECT_LE(std::abs(seam[3] - seam[2]), largest_step);
}

TEST_F(AudioMixer, OncePlaysToTheEndThenSilence) {
    for (int32_t chunk : chunk_sizes) {
        SetUp();
        play(WinJingle, false);
        // The 600 samples past the end must be written as zeros, not left alone.
        const int32_t n = wav_sample_count + 600;
        const std::vector<int16_t> out = pull(n, chunk);
        int32_t mismatches = 0;
        for (int32_t k = 0; k < n; ++k) mismatches += out[k] != (k < wav_sample_count ? sample(WinJingle, k) : 0);
        EXPECT_EQ(mismatches, 0) << "chunk " << chunk;
        EXPECT_EQ(mixer.samples, nullptr) << "chunk " << chunk;
    }
}

TEST_F(AudioMixer, StopSilencesTheNextSample) {
    struct Case { bool loop; SoundKind kind; int32_t played; };
    // A stop inside a loop, inside a once-image and before the first sample: pulling 0 samples
    // leaves the mixer untouched.
    const Case cases[] = { { true, RunningLoop, 100 }, { false, LoseJingle, 5000 }, { false, WinJingle, 0 } };
    for (const Case& c : cases) {
        SetUp();
        play(c.kind, c.loop);
        pull(c.played, 64);
        // Only the pointer is cleared. Count, position and loop flag keep their values, so the
        // mixer must go by the pointer alone.
        mixer.samples = nullptr;  // what stop_wav leaves
        const std::vector<int16_t> out = pull(2 * wav_sample_count, 512);
        EXPECT_EQ(std::count(out.begin(), out.end(), 0), static_cast<long>(out.size())) << c.kind;
        EXPECT_EQ(mixer.samples, nullptr);
    }
}

TEST_F(AudioMixer, NewSoundReplacesTheOldFromItsFirstSample) {
    play(RunningLoop, true);
    // The loop now stands at sample 1000; were that position kept, the new image would start there
    // instead of at 0.
    pull(1000, 256);
    play(LoseJingle, false);
    std::vector<int16_t> out = pull(wav_sample_count + 100, 333);
    int32_t mismatches = 0;
    for (int32_t k = 0; k < wav_sample_count + 100; ++k)
        mismatches += out[k] != (k < wav_sample_count ? sample(LoseJingle, k) : 0);
    EXPECT_EQ(mismatches, 0) << "the once-sound must not fall back to the loop it replaced";

    // A loop replacing a once-sound loops.
    play(WinJingle, false);
    pull(50, 50);
    play(RunningLoop, true);
    out = pull(wav_sample_count + 2, 4096);
    EXPECT_EQ(out[0], sample(RunningLoop, 0));
    // Index 22051 is the second sample of the second pass, which shows that the loop flag came
    // with the new image.
    EXPECT_EQ(out[wav_sample_count + 1], sample(RunningLoop, 1));
}

TEST_F(AudioMixer, WithoutAnImageTheMixerIsSilent) {
    int16_t out[64];
    std::fill(std::begin(out), std::end(out), 99);
    mix_wav(&mixer, out, 64);
    EXPECT_EQ(std::count(std::begin(out), std::end(out), 0), 64);
    std::fill(std::begin(out), std::end(out), 99);
    // A null mixer must give silence too, not just one without an image.
    mix_wav(nullptr, out, 64);
    EXPECT_EQ(std::count(std::begin(out), std::end(out), 0), 64);
}

// A WAV image edited at one little-endian field.
std::vector<uint8_t> edited_image(size_t at, uint32_t value, int bytes) {
    // The image is made afresh on each call and copied into the vector, so an edit never reaches
    // the next caller.
    static SoundBank images;
    synthesize_sound(&images.images[0], RunningLoop);
    std::vector<uint8_t> wav(images.images[0].bytes, images.images[0].bytes + wav_image_bytes);
    // Lowest byte first: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
    for (int k = 0; k < bytes; k++) wav[at + k] = static_cast<uint8_t>(value >> (8 * k));
    return wav;
}

TEST(WavImages, OnlyMonoSixteenBitPcmAtTheDeviceRateIsTaken) {
    struct Case { const char* what; size_t at; uint32_t value; int bytes; size_t cut; bool taken; };
    // Writing 'R' over the 'R' at 0 changes nothing, which gives the untouched image and the two
    // cut ones; a cut of 0 means none. The overlong data size is 44102 bytes, one sample more than
    // the image holds.
    const Case cases[] = {
        { "the game's image", 0, 'R', 1, 0, true },
        { "not RIFF", 0, 'X', 1, 0, false },
        { "not WAVE", 8, 'X', 1, 0, false },
        { "not PCM", 20, 3, 2, 0, false },
        { "stereo", 22, 2, 2, 0, false },
        { "another rate", 24, 44100, 4, 0, false },
        { "8-bit samples", 34, 8, 2, 0, false },
        { "data longer than the image", 40, 2 * wav_sample_count + 2, 4, 0, false },
        { "cut inside the header", 0, 'R', 1, 30, false },
        { "cut inside the samples", 0, 'R', 1, 1000, false },
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> wav = edited_image(c.at, c.value, c.bytes);
        if (c.cut) wav.resize(c.cut);
        const uint8_t* samples = nullptr;
        int32_t count = 0;
        EXPECT_EQ(find_wav_samples(wav.data(), wav.size(), &samples, &count), c.taken) << c.what;
        if (c.taken) {
            // The result points into the caller's bytes and is no copy, so they must outlive its
            // use.
            EXPECT_EQ(samples, wav.data() + wav_header_bytes) << c.what;
            EXPECT_EQ(count, wav_sample_count) << c.what;
        }
    }
    const uint8_t* samples = nullptr;
    int32_t count = 0;
    EXPECT_FALSE(find_wav_samples(nullptr, 100, &samples, &count));
}

TEST(WavImages, ChunksBeforeTheSamplesAreSkippedWithTheirPadding) {
    // fmt, then an odd-sized chunk padded to even, then the samples.
    std::vector<uint8_t> wav = edited_image(0, 'R', 1);
    // The size field says 1, but the chunk takes 8 + 1 + 1 bytes: the padding is not counted.
    // Skipping only the counted byte would look for the next chunk one byte too early.
    const uint8_t extra[10] = { 'L', 'I', 'S', 'T', 1, 0, 0, 0, 0x7F, 0 };
    wav.insert(wav.begin() + 36, std::begin(extra), std::end(extra));
    const uint8_t* samples = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(find_wav_samples(wav.data(), wav.size(), &samples, &count));
    EXPECT_EQ(samples, wav.data() + wav_header_bytes + sizeof extra);
    EXPECT_EQ(count, wav_sample_count);
}

}  // namespace

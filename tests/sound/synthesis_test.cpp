// The synthesised WAV images: header layout, exact length, known samples and
// samples recomputed here from the formulas.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "sound/sound.h"

namespace {

// Synthesises one bank before the suite's first test and lets the tests read it through image(),
// so they must not write to it. Fresh syntheses are compared with the bank byte for byte, and the
// bank with fixed numbers and formulas. running_value() and win_value() depend on time alone,
// while the losing sound needs a phase summed from sample 0 and is computed inside its test's
// loop. The sample comparisons are exact, with no tolerance for rounding.
class SoundSynthesis : public ::testing::Test {
protected:
    static void SetUpTestSuite() { synthesize_sound_bank(&bank); }
    static const WavImage& image(SoundKind kind) { return sound_image(bank, kind); }
    static SoundBank bank;
};
SoundBank SoundSynthesis::bank;

// Goes from the highest byte down because WAV numbers are stored lowest byte first: 68 AC 00 00 at
// offset 4 becomes 0xAC, then 0xAC68, which is 44136.
uint32_t le(const WavImage& w, int32_t offset, int32_t size) {
    uint32_t v = 0;
    for (int32_t k = size - 1; k >= 0; --k) v = (v << 8) | w.bytes[offset + k];
    return v;
}

std::string tag(const WavImage& w, int32_t offset) {
    return std::string(reinterpret_cast<const char*>(w.bytes + offset), 4);
}

constexpr SoundKind all_kinds[3] = { RunningLoop, WinJingle, LoseJingle };

TEST_F(SoundSynthesis, HeaderFieldsAreTheWavLayout) {
    static_assert(sizeof(WavImage) == 44144);
    struct Field { int32_t offset, size; uint32_t value; };
    // The size at offset 4 leaves out the first 8 bytes: 44144 - 8 = 44136. The byte rate is 22050
    // samples of 2 bytes, and the data size equals it because each sound lasts one second.
    const Field fields[] = {
        { 4, 4, 44136 }, { 16, 4, 16 },    { 20, 2, 1 },  { 22, 2, 1 },  { 24, 4, 22050 },
        { 28, 4, 44100 }, { 32, 2, 2 },    { 34, 2, 16 }, { 40, 4, 44100 },
    };
    for (SoundKind kind : all_kinds) {
        const WavImage& w = image(kind);
        SCOPED_TRACE(kind);
        EXPECT_EQ(tag(w, 0), "RIFF");
        EXPECT_EQ(tag(w, 8), "WAVE");
        EXPECT_EQ(tag(w, 12), "fmt ");
        EXPECT_EQ(tag(w, 36), "data");
        for (const Field& f : fields) EXPECT_EQ(le(w, f.offset, f.size), f.value) << "offset " << f.offset;
        // The data chunk ends exactly at the end of the image.
        EXPECT_EQ(44 + le(w, 40, 4), sizeof(WavImage));
        EXPECT_EQ(8 + le(w, 4, 4), sizeof(WavImage));
    }
    EXPECT_EQ(0, memcmp(image(RunningLoop).bytes, image(WinJingle).bytes, 44));
    EXPECT_EQ(0, memcmp(image(RunningLoop).bytes, image(LoseJingle).bytes, 44));
}

TEST_F(SoundSynthesis, EveryByteIsWrittenWhateverTheBufferHeld) {
    static WavImage dirty;
    for (SoundKind kind : all_kinds) {
        // The bank is static and starts as zeros, so a byte the synthesis skipped would be 0 there
        // but 0xA5 here.
        memset(dirty.bytes, 0xA5, sizeof dirty.bytes);
        synthesize_sound(&dirty, kind);
        EXPECT_EQ(0, memcmp(dirty.bytes, image(kind).bytes, sizeof dirty.bytes)) << kind;
    }
}

TEST_F(SoundSynthesis, KnownSamples) {
    struct Case { SoundKind kind; int32_t first; std::vector<int16_t> samples; };
    // The running loop ends on -36 and starts again with 0, 36: the step across the seam is the
    // same as inside the sound, so repeating it makes no jump.
    const Case cases[] = {
        { RunningLoop, 0, { 0, 36, 72, 108, 144, 180 } },
        { WinJingle, 0, { 0, 5, 20, 44, 76, 114 } },
        { LoseJingle, 0, { 0, 34, 93, 160, 222, 271 } },
        // Each note of the jingle restarts from silence.
        { WinJingle, 4405, { 1591, 1401, 1213, 1030, 858, 0 } },
        { WinJingle, 8820, { 0 } },
        { WinJingle, 13230, { 0 } },
        // Truncated toward zero: exact values 1.78 ... 1.96 and -107.90.
        { LoseJingle, 22045, { 1, 1, 1, 1, 1 } },
        { RunningLoop, 22047, { -107 } },
        { RunningLoop, 22049, { -36 } },
    };
    for (const Case& c : cases) {
        for (size_t k = 0; k < c.samples.size(); ++k) {
            const int32_t i = c.first + static_cast<int32_t>(k);
            EXPECT_EQ(sound_sample(image(c.kind), i), c.samples[k]) << "kind " << c.kind << " sample " << i;
        }
    }
}

TEST_F(SoundSynthesis, Extremes) {
    struct Case { SoundKind kind; int16_t low, high; };
    // The running loop's low follows from its formula: tremolo peaks at 1, so the bound is 0.028 *
    // 1.4 * 32767 = 1284.5, cut to 1284.
    const Case cases[] = { { RunningLoop, -1284, 1269 }, { WinJingle, -6300, 6317 }, { LoseJingle, -7828, 7814 } };
    for (const Case& c : cases) {
        int16_t low = 0, high = 0;
        for (int32_t i = 0; i < wav_sample_count; ++i) {
            low = std::min(low, sound_sample(image(c.kind), i));
            high = std::max(high, sound_sample(image(c.kind), i));
        }
        EXPECT_EQ(low, c.low) << c.kind;
        EXPECT_EQ(high, c.high) << c.kind;
    }
}

// The formulas as written out in words, with the rounded angular constants.
double running_value(double t) {
    const double tremolo = 0.65 + 0.35 * sin(43.982297150257104 * t);
    const double carrier = sin(829.3804605477054 * t + 0.6 * sin(18.84955592153876 * t));
    const double fifth = sin(1244.0706908215582 * t);
    return (tremolo * 0.028) * (carrier + 0.4 * fifth);
}

double win_value(double t) {
    const double hz[4] = { 392, 494, 587, 784 };
    // Notes last 0.2 s, or 4410 samples, but the last holds from 0.6 s to the end. Without the
    // cap, sample 17640 (t = 0.8) would give note 4, past the end of hz.
    const int note = std::min(static_cast<int>(t * 5), 3);
    const double u = t - note * 0.2;
    const double w = 6.283185307179586 * hz[note];
    return (fmin(110 * u, 1) * exp(-5 * u)) * 0.18 * (sin(w * u) + 0.28 * sin(2 * w * u));
}

TEST_F(SoundSynthesis, SamplesFollowTheFormulas) {
    const int32_t picks[] = { 1, 777, 4409, 4411, 11025, 13229, 17640, 22049 };
    double phi = 0;
    int32_t next = 0;
    for (int32_t i = 0; i <= 22049; ++i) {
        const double t = i / 22050.0;
        // The pitch changes with time, so the phase is a running sum that takes in sample i's own
        // step before use. Every sample must be added, including those not compared.
        phi = phi + (220 * exp(-7 * t) + 240 + 70 * sin(81.68140899333463 * t)) * 6.283185307179586 / 22050;
        // picks must ascend and end with 22049, the loop's last index; otherwise picks[next] would
        // be read past its end.
        if (i != picks[next]) continue;
        const double lose = (fmin(150 * t, 1) * exp(-8 * t)) * 0.21 *
                            (sin(phi + 0.7 * sin(2 * phi)) + 0.24 * sin(3.01 * phi));
        EXPECT_EQ(sound_sample(image(RunningLoop), i), static_cast<int16_t>(running_value(t) * 32767.0)) << i;
        EXPECT_EQ(sound_sample(image(WinJingle), i), static_cast<int16_t>(win_value(t) * 32767.0)) << i;
        EXPECT_EQ(sound_sample(image(LoseJingle), i), static_cast<int16_t>(lose * 32767.0)) << i;
        ++next;
    }
    EXPECT_EQ(next, static_cast<int32_t>(std::size(picks)));
}

TEST_F(SoundSynthesis, BankOrderAndUnknownKindsGiveTheLoseJingle) {
    EXPECT_EQ(&sound_image(bank, RunningLoop), &bank.images[0]);
    EXPECT_EQ(&sound_image(bank, WinJingle), &bank.images[1]);
    EXPECT_EQ(&sound_image(bank, LoseJingle), &bank.images[2]);
    static WavImage other;
    for (int32_t k : { 0, 2, 5, -1 }) {
        synthesize_sound(&other, static_cast<SoundKind>(k));
        EXPECT_EQ(0, memcmp(other.bytes, image(LoseJingle).bytes, sizeof other.bytes)) << k;
    }
    // The self-check tells the sounds apart by their samples.
    EXPECT_NE(0, memcmp(image(WinJingle).bytes + 44, image(LoseJingle).bytes + 44, 2 * wav_sample_count));
    // Starts at byte 44 because the headers are identical and only the samples can differ.
    EXPECT_NE(0, memcmp(image(LoseJingle).bytes + 44, image(RunningLoop).bytes + 44, 2 * wav_sample_count));
}

}  // namespace

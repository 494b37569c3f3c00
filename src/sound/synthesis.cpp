// Synthesis of the three one-second sound effects into complete in-memory WAV
// images. Every sample is compared bit for bit, so each formula keeps its order.
#include <cmath>
#include "core/little_endian.h"
#include "sound/sound.h"

namespace {

constexpr double sample_rate = 22050.0;
constexpr double two_pi = 6.283185307179586;
// NOTE: each angular constant is the double two_pi times a whole frequency,
// rounded once; the formulas then multiply it by t (never two_pi * (f * t)).
constexpr double w3 = two_pi * 3;
constexpr double w7 = two_pi * 7;
constexpr double w13 = two_pi * 13;
constexpr double w132 = two_pi * 132;
constexpr double w198 = two_pi * 198;

constexpr double win_note_hz[4] = { 392, 494, 587, 784 };

void put_tag(uint8_t* p, const char (&tag)[5]) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(tag[k]);
}

void write_header(uint8_t* b) {
    const uint32_t data_bytes = 2 * wav_sample_count;
    put_tag(b + 0, "RIFF");
    put_u32_le(b + 4, wav_image_bytes - 8);
    put_tag(b + 8, "WAVE");
    put_tag(b + 12, "fmt ");
    put_u32_le(b + 16, 16);
    put_u16_le(b + 20, 1);  // PCM
    put_u16_le(b + 22, 1);  // mono
    put_u32_le(b + 24, 22050);
    put_u32_le(b + 28, 44100);
    put_u16_le(b + 32, 2);
    put_u16_le(b + 34, 16);
    put_tag(b + 36, "data");
    put_u32_le(b + 40, data_bytes);
}

// Truncation toward zero, never rounding: the values are well inside 16 bits.
void put_sample(uint8_t* samples, int32_t i, double b) {
    const int32_t v = static_cast<int32_t>(b * 32767.0);
    put_u16_le(samples + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(v)));
}

double running_loop_value(double t) {
    const double tremolo = 0.65 + 0.35 * std::sin(w7 * t);
    const double carrier = std::sin(w132 * t + 0.6 * std::sin(w3 * t));
    const double fifth = std::sin(w198 * t);
    return (tremolo * 0.028) * (carrier + 0.4 * fifth);
}

double win_jingle_value(double t) {
    int32_t note = static_cast<int32_t>(t * 5);
    if (note > 3) note = 3;
    const double u = t - note * 0.2;
    const double w = two_pi * win_note_hz[note];
    const double attack = std::fmin(110 * u, 1.0);
    const double decay = std::exp(-5 * u);
    return (attack * decay) * 0.18 * (std::sin(w * u) + 0.28 * std::sin(2 * w * u));
}

void synthesize_lose_jingle(uint8_t* samples) {
    // The phase accumulates sample by sample, so it cannot be a function of t alone.
    double phi = 0;
    for (int32_t i = 0; i < wav_sample_count; ++i) {
        const double t = i / sample_rate;
        const double frequency = 220 * std::exp(-7 * t) + 240 + 70 * std::sin(w13 * t);
        phi = phi + frequency * two_pi / 22050;
        const double attack = std::fmin(150 * t, 1.0);
        const double decay = std::exp(-8 * t);
        const double tone = std::sin(phi + 0.7 * std::sin(2 * phi)) + 0.24 * std::sin(3.01 * phi);
        put_sample(samples, i, (attack * decay) * 0.21 * tone);
    }
}

}  // namespace

void synthesize_sound(WavImage* image, SoundKind kind) {
    uint8_t* bytes = image->bytes;
    write_header(bytes);
    uint8_t* samples = bytes + wav_header_bytes;
    if (kind == RunningLoop) {
        for (int32_t i = 0; i < wav_sample_count; ++i) put_sample(samples, i, running_loop_value(i / sample_rate));
    } else if (kind == WinJingle) {
        for (int32_t i = 0; i < wav_sample_count; ++i) put_sample(samples, i, win_jingle_value(i / sample_rate));
    } else {
        synthesize_lose_jingle(samples);
    }
}

void synthesize_sound_bank(SoundBank* bank) {
    synthesize_sound(&bank->images[0], RunningLoop);
    synthesize_sound(&bank->images[1], WinJingle);
    synthesize_sound(&bank->images[2], LoseJingle);
}

const WavImage& sound_image(const SoundBank& bank, SoundKind kind) {
    if (kind == RunningLoop) return bank.images[0];
    if (kind == WinJingle) return bank.images[1];
    return bank.images[2];
}

int16_t sound_sample(const WavImage& image, int32_t i) {
    const uint8_t* p = image.bytes + wav_header_bytes + 2 * i;
    return static_cast<int16_t>(get_u16_le(p));
}

// Inside the SDL backend: what its callback device plays, as plain records that
// its tests can drive without a device. The callback hands its buffer to mix_wav.
#pragma once
#include <cstddef>
#include <cstdint>

// The device's format; images of any other kind are refused.
constexpr int32_t mixer_rate = 22050;

// The samples sounding now. samples is null for silence.
struct WavMixer {
    const uint8_t* samples;  // 16-bit little-endian mono samples
    int32_t count;           // samples in the image
    int32_t position;        // next sample to play
    bool looping;            // start again at sample 0 after the last
};

// Finds the samples of a PCM WAV image of 16-bit mono at mixer_rate. False when
// the image is anything else or cut short.
bool find_wav_samples(const uint8_t* wav, size_t bytes, const uint8_t** samples, int32_t* count);
// Writes the next count samples into out and advances the mixer: a loop joins
// its end to sample 0, a once-image is followed by silence.
void mix_wav(WavMixer* mixer, int16_t* out, int32_t count);

// The three sound effects: synthesised once into in-memory WAV images, and a
// player record of what the game asked to hear. Game code plays them through
// stop_sound / play_sound_*, which hand the images to the platform's output.
#pragma once
#include <cstdint>
#include "core/match.h"

constexpr int32_t wav_header_bytes = 44;
constexpr int32_t wav_sample_count = 22050;
constexpr int32_t wav_image_bytes = wav_header_bytes + 2 * wav_sample_count;  // 44144

struct WavImage {
    uint8_t bytes[wav_image_bytes];
};

// One image per kind, in the order RunningLoop, WinJingle, LoseJingle.
struct SoundBank {
    WavImage images[3];
};

// Writes the 44-byte header and the kind's samples. Any kind other than
// RunningLoop and WinJingle synthesises the LoseJingle.
void synthesize_sound(WavImage* image, SoundKind kind);
// The three images, in the order RunningLoop, WinJingle, LoseJingle.
void synthesize_sound_bank(SoundBank* bank);
// The image of a kind in a bank.
const WavImage& sound_image(const SoundBank& bank, SoundKind kind);
// Sample i (0 ... wav_sample_count - 1) of an image, read little-endian.
int16_t sound_sample(const WavImage& image, int32_t i);

// What the game last asked the sound output for; the output (the platform's
// play_wav) plays the image on its own from there.
struct SoundPlayer {
    const SoundBank* bank;
    SoundKind kind;  // the kind last started, NoSound after a stop
    bool looping;    // it was started as a loop
};

// Each does nothing when given a null player. The play operations report whether
// the output accepted the image (false without an open output: silence); they set
// the record even when refused, so it always says what the game asked for.
void stop_sound(SoundPlayer* player);
bool play_sound_loop(SoundPlayer* player, SoundKind kind);
bool play_sound_once(SoundPlayer* player, SoundKind kind);

// A change of sound that a match operation asked for: silence (NoSound), the
// running loop, or a jingle once; nothing at all unless changed.
struct SoundRequest {
    bool changed;
    SoundKind kind;
};
// Carries a request out on the player: a stop, a loop for RunningLoop, any other
// kind once. Nothing when the request is unchanged or the player null.
void play_sound_request(SoundPlayer* player, SoundRequest request);

// The three sound effects: synthesised once into in-memory WAV images, and a
// player record that says what the output device is playing. Game code changes
// the player through stop_sound / play_sound_*; the platform's audio device pulls
// samples from it with mix_sound.
#pragma once
#include <cstdint>

enum SoundKind : int32_t { RunningLoop = 1, WinJingle = 3, LoseJingle = 4 };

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

// What the device plays. At most one effect sounds at a time.
struct SoundPlayer {
    const SoundBank* bank;
    uint32_t device;          // the platform's audio device, 0 when none is open
    const uint8_t* playing;   // the WAV image playing, null for silence
    int32_t position;         // next sample to play
    int32_t looping;          // 1: start again at sample 0 after the last
};

// Each does nothing when given a null player. The play operations report whether
// the device accepted the image (false without an open device: silence).
void stop_sound(SoundPlayer* player);
bool play_sound_loop(SoundPlayer* player, SoundKind kind);
bool play_sound_once(SoundPlayer* player, SoundKind kind);
// The play operations set the record even when refused, so it always says what
// the game asked for; a refused device simply never pulls it.

// Writes the next count samples of what the player plays into out and advances
// the record: a loop joins its end to sample 0, a once-sound is followed by
// silence, and no sound (or a null player) is silence. The audio device calls it
// with the device locked.
void mix_sound(SoundPlayer* player, int16_t* out, int32_t count);

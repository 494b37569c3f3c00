// Playback over the SoundPlayer record: the game thread says what should sound,
// the audio device's thread pulls the samples. The record is only changed with
// the device locked, so the callback never sees half an update.
#include <cstring>
#include "platform/audio.h"
#include "sound/sound.h"

namespace {

bool start_sound(SoundPlayer* player, SoundKind kind, int32_t looping) {
    if (player == nullptr) return false;
    const uint8_t* image = player->bank != nullptr ? sound_image(*player->bank, kind).bytes : nullptr;
    audio_lock(player->device);
    player->playing = image;
    player->position = 0;
    player->looping = image != nullptr ? looping : 0;
    audio_unlock(player->device);
    return image != nullptr && audio_device_playing(player->device);
}

}  // namespace

void stop_sound(SoundPlayer* player) {
    if (player == nullptr) return;
    audio_lock(player->device);
    player->playing = nullptr;
    player->position = 0;
    player->looping = 0;
    audio_unlock(player->device);
}

bool play_sound_loop(SoundPlayer* player, SoundKind kind) { return start_sound(player, kind, 1); }

bool play_sound_once(SoundPlayer* player, SoundKind kind) { return start_sound(player, kind, 0); }

void mix_sound(SoundPlayer* player, int16_t* out, int32_t count) {
    if (out == nullptr || count <= 0) return;
    int32_t done = 0;
    while (done < count && player != nullptr && player->playing != nullptr) {
        if (player->position < 0 || player->position >= wav_sample_count) player->position = 0;
        int32_t n = wav_sample_count - player->position;
        if (n > count - done) n = count - done;
        const uint8_t* p = player->playing + wav_header_bytes + 2 * player->position;
        for (int32_t k = 0; k < n; ++k, p += 2)
            out[done + k] = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        done += n;
        player->position += n;
        if (player->position == wav_sample_count) {
            // A loop joins its last sample straight to sample 0 on the next pass; a
            // once-sound is over as soon as its last sample is handed out.
            player->position = 0;
            if (player->looping == 0) player->playing = nullptr;
        }
    }
    if (done < count) memset(out + done, 0, static_cast<size_t>(count - done) * sizeof(int16_t));
}

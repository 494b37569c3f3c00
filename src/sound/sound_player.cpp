// Playback requests: the image of a kind goes to the platform's sound output,
// which plays it on its own; the record keeps what was asked.
#include "platform/audio.h"
#include "sound/sound.h"

static bool start_sound(SoundPlayer* player, SoundKind kind, bool looping) {
    if (player == nullptr) return false;
    if (player->bank == nullptr) {
        stop_sound(player);
        return false;
    }
    player->kind = kind;
    player->looping = looping;
    return play_wav(sound_image(*player->bank, kind).bytes, wav_image_bytes, looping);
}

void stop_sound(SoundPlayer* player) {
    if (player == nullptr) return;
    player->kind = NoSound;
    player->looping = false;
    stop_wav();
}

bool play_sound_loop(SoundPlayer* player, SoundKind kind) { return start_sound(player, kind, true); }

bool play_sound_once(SoundPlayer* player, SoundKind kind) { return start_sound(player, kind, false); }

void play_sound_request(SoundPlayer* player, SoundRequest request) {
    if (!request.changed) return;
    if (request.kind == NoSound) stop_sound(player);
    else if (request.kind == RunningLoop) play_sound_loop(player, request.kind);
    else play_sound_once(player, request.kind);
}

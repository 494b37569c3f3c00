// The audio output device over SDL2: the audio subsystem is brought up on its own
// (a failing driver must not take video down with it) and the callback hands the
// device's buffer to mix_sound.
#include "platform/audio.h"
#include <SDL.h>
#include "sound/sound.h"

namespace {

constexpr int audio_rate = 22050;
// About 23 ms per callback: short enough that stop and replace are heard at once.
constexpr Uint16 audio_buffer_frames = 512;

void SDLCALL pull_samples(void* userdata, Uint8* stream, int len) {
    mix_sound(static_cast<SoundPlayer*>(userdata), reinterpret_cast<int16_t*>(stream),
              static_cast<int32_t>(len / 2));
}

}  // namespace

uint32_t open_audio_device(SoundPlayer* player) {
    if (player == nullptr) return 0;
    player->device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = audio_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = audio_buffer_frames;
    want.callback = pull_samples;
    want.userdata = player;
    SDL_AudioSpec have;
    // allowed_changes 0: SDL converts to whatever the hardware wants, so the
    // callback always sees 22050 Hz mono S16.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    player->device = device;
    SDL_PauseAudioDevice(device, 0);  // silence until something is played
    return device;
}

void close_audio_device(uint32_t device) {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* audio_refusal_reason(void) {
    const char* reason = SDL_GetError();
    return (reason != nullptr && reason[0] != '\0') ? reason : "no reason given";
}

bool audio_device_playing(uint32_t device) {
    if (device == 0) return false;
    return SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING;
}

void audio_lock(uint32_t device) {
    if (device != 0) SDL_LockAudioDevice(device);
}

void audio_unlock(uint32_t device) {
    if (device != 0) SDL_UnlockAudioDevice(device);
}

// The sound output over SDL2: one callback device at 22050 Hz, mono, signed 16-bit,
// pulling from the backend's mixer, changed only with the device locked. Audio is
// brought up on its own: a failing driver must not take video down with it.
#include "platform/audio.h"
#include <SDL.h>
#include <dlfcn.h>
#include "platform/sdl2/wav_mixer.h"

namespace {

// About 23 ms per callback: short enough that stop and replace are heard at once.
constexpr Uint16 audio_buffer_frames = 512;

SDL_AudioDeviceID device = 0;
WavMixer mixer = {};

void SDLCALL pull_samples(void*, Uint8* stream, int len) {
    mix_wav(&mixer, reinterpret_cast<int16_t*>(stream), static_cast<int32_t>(len / 2));
}

void set_mixer(const WavMixer& next) {
    if (device != 0) SDL_LockAudioDevice(device);
    mixer = next;
    if (device != 0) SDL_UnlockAudioDevice(device);
}

const char* sdl_reason(void) {
    const char* reason = SDL_GetError();
    return (reason != nullptr && reason[0] != '\0') ? reason : "no reason given";
}

// ALSA writes its own diagnostics to standard error (eight lines on a machine
// without a sound card) unless given a handler. SDL loads the library itself
// when it tries the ALSA driver; loaded here first, and never unloaded, it is the
// same library SDL gets, with the handler already set.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa(void) {
    static bool done = false;
    if (done) return;
    done = true;
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;  // no ALSA: nothing to quiet
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    const auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (set) set(ignore_alsa_error);
}

}  // namespace

bool open_audio(const char** reason) {
    if (device != 0) return true;
    mixer = WavMixer{};
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *reason = sdl_reason();
        return false;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = mixer_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = audio_buffer_frames;
    want.callback = pull_samples;
    SDL_AudioSpec have;
    // allowed_changes 0: SDL converts to whatever the hardware wants, so the
    // callback always sees 22050 Hz mono S16.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        *reason = sdl_reason();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);  // silence until something is played
    return true;
}

void close_audio(void) {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
    mixer = WavMixer{};
}

bool play_wav(const uint8_t* wav, size_t bytes, bool loop) {
    const uint8_t* samples = nullptr;
    int32_t count = 0;
    if (!find_wav_samples(wav, bytes, &samples, &count)) {
        stop_wav();
        return false;
    }
    set_mixer(WavMixer{ samples, count, 0, loop });
    return device != 0 && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING;
}

void stop_wav(void) { set_mixer(WavMixer{}); }

bool wav_playing(void) {
    if (device == 0 || SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PLAYING) return false;
    SDL_LockAudioDevice(device);
    const bool sounding = mixer.samples != nullptr;
    SDL_UnlockAudioDevice(device);
    return sounding;
}

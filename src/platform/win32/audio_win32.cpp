// Sound over winmm's PlaySoundA from memory. PlaySound keeps no state we can
// ask, so whether a once-image still sounds is told by the time it takes: its data
// length over its byte rate, counted from the moment it was handed over.
#include "platform/audio.h"
#include <windows.h>
#include <mmsystem.h>
#include <cstring>

namespace {

bool opened = false;
bool looping = false;
bool sounding = false;
ULONGLONG ends_at_ms = 0;

uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The playing time of a canonical RIFF/WAVE PCM image (fmt chunk, then data); 0
// when the image is not one.
ULONGLONG duration_ms(const uint8_t* wav, size_t bytes) {
    if (bytes < 44 || memcmp(wav, "RIFF", 4) != 0 || memcmp(wav + 8, "WAVEfmt ", 8) != 0) return 0;
    const uint32_t byte_rate = read_u32(wav + 28);
    size_t at = 12 + 8 + read_u32(wav + 16);
    while (at + 8 <= bytes && byte_rate > 0) {
        const uint32_t size = read_u32(wav + at + 4);
        if (memcmp(wav + at, "data", 4) == 0) {
            const ULONGLONG data = size < bytes - at - 8 ? size : bytes - at - 8;
            return (data * 1000 + byte_rate - 1) / byte_rate;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return 0;
}

}  // namespace

// PlaySound needs nothing opened: the output is "open" for the game's bookkeeping,
// and a refusal shows up as a refused image.
bool open_audio(const char**) {
    opened = true;
    return true;
}

void close_audio(void) {
    if (opened) stop_wav();
    opened = false;
}

bool play_wav(const uint8_t* wav, size_t bytes, bool loop) {
    if (!opened || !wav) return false;
    DWORD flags = SND_MEMORY | SND_ASYNC | SND_NODEFAULT;
    if (loop) flags |= SND_LOOP;
    sounding = PlaySoundA(reinterpret_cast<LPCSTR>(wav), nullptr, flags) != FALSE;
    looping = loop;
    ends_at_ms = GetTickCount64() + duration_ms(wav, bytes);
    return sounding;
}

void stop_wav(void) {
    if (!opened) return;
    PlaySoundA(nullptr, nullptr, 0);
    sounding = false;
}

bool wav_playing(void) {
    if (!sounding) return false;
    if (!looping && GetTickCount64() >= ends_at_ms) sounding = false;
    return sounding;
}

// A sound output that plays nothing and keeps what it was asked to play. A
// once-image sounds for its length on the null clock; a loop until stopped.
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/null/null_control.h"

namespace {

constexpr size_t wav_header_bytes = 44;
constexpr size_t byte_rate_offset = 28;

NullSoundLog sound_log = {};
bool refusing = false;
uint32_t started_at_ms = 0;
uint32_t length_ms = 0;

uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool open_audio(const char** reason) {
    if (refusing) {
        *reason = "the test refused the sound output";
        return false;
    }
    sound_log.open = true;
    sound_log.opens++;
    return true;
}

void close_audio(void) {
    stop_wav();
    sound_log.open = false;
}

bool play_wav(const uint8_t* wav, size_t bytes, bool loop) {
    if (!sound_log.open || !wav || bytes < wav_header_bytes) return false;
    const uint32_t byte_rate = read_u32(wav + byte_rate_offset);
    if (byte_rate == 0) return false;
    if (sound_log.wav) sound_log.stops++;  // the new image replaces the one sounding
    sound_log.plays++;
    sound_log.wav = wav;
    sound_log.bytes = bytes;
    sound_log.loop = loop;
    started_at_ms = tick_count_ms();
    length_ms = static_cast<uint32_t>((bytes - wav_header_bytes) * 1000u / byte_rate);
    return true;
}

void stop_wav(void) {
    if (!sound_log.open) return;
    sound_log.stops++;
    sound_log.wav = nullptr;
    sound_log.bytes = 0;
    sound_log.loop = false;
}

bool wav_playing(void) {
    if (!sound_log.open || !sound_log.wav) return false;
    return sound_log.loop || tick_count_ms() - started_at_ms < length_ms;
}

void null_refuse_audio(bool refuse) { refusing = refuse; }

NullSoundLog null_sound_log(void) { return sound_log; }

void null_reset_sound(void) {
    sound_log = NullSoundLog{};
    refusing = false;
}

// The backend's mixer: finding the samples in a WAV image, and handing them out
// in whatever pieces the device asks for.
#include "platform/sdl2/wav_mixer.h"
#include <cstring>

static uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

static uint32_t read_u16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

bool find_wav_samples(const uint8_t* wav, size_t bytes, const uint8_t** samples, int32_t* count) {
    if (wav == nullptr || bytes < 12 || memcmp(wav, "RIFF", 4) != 0 || memcmp(wav + 8, "WAVE", 4) != 0) return false;
    bool format_ok = false;
    size_t at = 12;
    while (bytes - at >= 8) {
        const uint8_t* chunk = wav + at;
        const size_t size = read_u32(chunk + 4);
        if (size > bytes - at - 8) return false;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            format_ok = size >= 16 && read_u16(chunk + 8) == 1 && read_u16(chunk + 10) == 1 &&
                        read_u32(chunk + 12) == static_cast<uint32_t>(mixer_rate) && read_u16(chunk + 22) == 16;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!format_ok || size / 2 > 0x7FFFFFFFu) return false;
            *samples = chunk + 8;
            *count = static_cast<int32_t>(size / 2);
            return true;
        }
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
        if (at > bytes) return false;
    }
    return false;
}

void mix_wav(WavMixer* m, int16_t* out, int32_t count) {
    if (out == nullptr || count <= 0) return;
    int32_t done = 0;
    while (done < count && m != nullptr && m->samples != nullptr && m->count > 0) {
        if (m->position < 0 || m->position >= m->count) m->position = 0;
        int32_t n = m->count - m->position;
        if (n > count - done) n = count - done;
        const uint8_t* p = m->samples + 2 * static_cast<size_t>(m->position);
        for (int32_t k = 0; k < n; ++k, p += 2)
            out[done + k] = static_cast<int16_t>(static_cast<uint16_t>(read_u16(p)));
        done += n;
        m->position += n;
        if (m->position == m->count) {
            // A loop joins its last sample straight to sample 0 on the next pass; a
            // once-image is over as soon as its last sample is handed out.
            m->position = 0;
            if (!m->looping) m->samples = nullptr;
        }
    }
    if (done < count) memset(out + done, 0, static_cast<size_t>(count - done) * sizeof(int16_t));
}

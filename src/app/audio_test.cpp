// The --audio-test mode. "Refused" means the sound output could not be opened,
// or it did not take the image handed to it (the system has stopped or lost it).
#include "app/audio_test.h"
#include <cstdio>
#include <cstring>
#include "platform/audio.h"
#include "sound/sound.h"

namespace {

struct TestedSound {
    SoundKind kind;
    int32_t bank_index;
    const char* name;
};

constexpr TestedSound tested_sounds[3] = {
    { RunningLoop, 0, "RunningLoop" },
    { WinJingle, 1, "WinJingle" },
    { LoseJingle, 2, "LoseJingle" },
};

}  // namespace

int run_audio_test(const char* program, SoundBank* bank) {
    SoundPlayer player{ bank, NoSound, false };
    const char* reason = "";
    const bool opened = open_audio(&reason);
    char open_reason[256] = "";
    if (!opened) snprintf(open_reason, sizeof open_reason, "%s", reason);

    for (int n = 1; n <= 3; ++n) {
        const TestedSound& s = tested_sounds[n - 1];
        synthesize_sound(&bank->images[s.bank_index], s.kind);
        if (!play_sound_once(&player, s.kind)) {
            fprintf(stderr, "%s: audio test: sound %d (%s) was refused: %s\n", program, n, s.name,
                    opened ? "the audio device is not playing" : open_reason);
            close_audio();
            return n;
        }
        stop_sound(&player);
    }
    close_audio();
    return 0;
}

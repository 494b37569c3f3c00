// The sound output over Web Audio (web_library.js): the images are played from
// the game's memory as they are, the loop seamless. Browsers refuse sound until
// the player presses a key or clicks; what is asked before plays from then on.
#include "platform/audio.h"
#include "platform/web/web_page.h"

namespace {

bool open = false;

}  // namespace

bool open_audio(const char** reason) {
    open = web_audio_available() != 0;
    if (!open) {
        *reason = "this browser has no Web Audio";
        return false;
    }
    web_audio_prepare();
    return true;
}

void close_audio(void) {
    if (open) web_audio_close();
    open = false;
}

bool play_wav(const uint8_t* wav, size_t bytes, bool loop) {
    return open && web_audio_play(wav, bytes, loop ? 1 : 0) != 0;
}

void stop_wav(void) {
    if (open) web_audio_stop();
}

bool wav_playing(void) { return open && web_audio_playing() != 0; }

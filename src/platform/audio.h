// The sound output, as a backend provides it: whole in-memory WAV images pushed
// to play once or looped, replaced, stopped. One output per process; its state
// lives inside the backend, and playback runs on its own while the game goes on.
#pragma once
#include <cstddef>
#include <cstdint>

// Opens the sound output. False (the game then plays silently) when refused;
// *reason says why in one line. Everything below is safe without an open output.
bool open_audio(const char** reason);
void close_audio(void);
// Plays a whole in-memory WAV image (PCM, as the game synthesises it) from its start,
// once or looped, replacing whatever plays. The image must stay valid while it plays.
// False when there is no output or it refused the image.
bool play_wav(const uint8_t* wav, size_t bytes, bool loop);
// Silence at once.
void stop_wav(void);
// Whether an image is still sounding (a once-image stops being so after its end).
bool wav_playing(void);

// The audio output device: one SDL callback device at 22050 Hz, mono, signed
// 16-bit, that pulls its samples from a SoundPlayer with mix_sound. Device 0
// means none is open; every function here accepts it and does nothing.
#pragma once
#include <cstdint>

struct SoundPlayer;

// Opens the default output device for player (which must outlive it), starts it
// and stores its id in player->device; returns that id, 0 when refused.
uint32_t open_audio_device(SoundPlayer* player);
// Closes a device from open_audio_device; player->device must be cleared by the caller.
void close_audio_device(uint32_t device);
// Why the last open or start was refused, for a one-line message; never null.
const char* audio_refusal_reason(void);
// Whether the device is open and playing (false once the system has lost it).
bool audio_device_playing(uint32_t device);
// Keeps the device's callback out while the caller changes the player record.
void audio_lock(uint32_t device);
// Lets the device's callback run again after audio_lock.
void audio_unlock(uint32_t device);

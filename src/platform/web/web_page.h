// What the page's script (web_library.js) does for the backend: the canvas, the
// page's texts, fullscreen and Web Audio. Plain C declarations, defined in
// JavaScript; lengths are CSS pixels, one a pixel of the game's.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {
// The viewport's CSS size.
double web_viewport_css_width(void);
double web_viewport_css_height(void);
// The part of the viewport the page's own controls leave free: x, y, width,
// height into area (all 0 when the page shows none).
void web_free_area(int32_t* area);
// Whether the page shows fullscreen (its document, not the browser's F11).
int web_is_fullscreen(void);
// Whether the page fills the screen either way: its own fullscreen or the browser's.
int web_any_fullscreen(void);
// Asks for fullscreen, or to leave it; honoured only during a key press or click.
void web_request_fullscreen(int on);
// Whether the page had the input focus when asked.
int web_page_focused(void);
int web_page_hidden(void);

// Shows the canvas at x, y with width x height pixels, one a CSS pixel drawn
// as a crisp block of device pixels, or hides it.
void web_place_canvas(int32_t x, int32_t y, int32_t width, int32_t height);
void web_hide_canvas(void);
// Puts count rectangles (left, top, right, bottom each) of an RGBA frame of
// width x height pixels on the canvas.
void web_present(const uint8_t* rgba, int32_t width, int32_t height, const int32_t* rects, int32_t count);
// The page's texts: the game has ended (Enter or a click starts it again), or
// ended to start again at once (again non-zero); the error box's caption and text.
void web_show_ended(int again);
void web_show_error(const char* caption, const char* text);

// Whether the browser has the Gamepad API (a program under node has no navigator).
int web_gamepads_available(void);

// Web Audio: whether the browser has it; the browser's sound output brought up
// ahead of the first sound (nothing sounds); a key press or click (the context is
// made or resumed then); WAV images played once or looped, stopped, still sounding.
int web_audio_available(void);
void web_audio_prepare(void);
void web_audio_gesture(void);
int web_audio_play(const uint8_t* wav, size_t bytes, int loop);
void web_audio_stop(void);
int web_audio_playing(void);
void web_audio_close(void);
}

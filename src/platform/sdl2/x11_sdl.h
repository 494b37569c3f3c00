// Inside the SDL backend: Xlib on SDL's own connection for what SDL 2.26 cannot do
// on X11: the frame a window manager will add, showing frames in any true-colour
// depth without a round trip, sleeping until input comes, and keys already down
// at the focus (SDL takes their auto-repeat as a press).
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include "platform/window.h"

// An image in the window's own pixel format, fitted to the window's size (its
// pixels are the frame itself where the format is the frame's).
struct X11Image {
    void* image;       // XImage*, null until first needed
    void* gc;          // GC for the window
    uint8_t* data;     // the image's pixels
    size_t capacity;   // bytes data has room for
};

// The frame the window manager will put round window, asked for with
// _NET_REQUEST_FRAME_EXTENTS and waited for at most timeout_ms. False when the
// window is not an X11 one or no window manager answers (then *frame is 0).
bool x11_frame_extents(SDL_Window* window, uint32_t timeout_ms, WindowFrame* frame);
// Sleeps until the X connection has input or timeout_ms (at least 0) has passed;
// *woken is false only when the time ran out (a signal also wakes it). False, at
// once, when the window is not an X11 one.
bool x11_wait_for_input(SDL_Window* window, int32_t timeout_ms, bool* woken);
// The X11 window's size as the server has it now (a round trip); false when the
// window is not an X11 one.
bool x11_window_size(SDL_Window* window, int32_t* width, int32_t* height);
// Whether x11_present can show frames in the window (an X11 one of a true-colour
// visual with 16- or 32-bit pixels).
bool x11_can_present(SDL_Window* window);
// Shows the given rectangles of frame (0x00RRGGBB, stride pixels a row, w x h) in
// the X11 window. False when the window is not X11 or its visual is not 16- or
// 32-bit true colour.
bool x11_present(SDL_Window* window, X11Image* image, const uint32_t* frame, int32_t stride, int32_t w, int32_t h,
                 const Rect* rects, int32_t count);
// Frees what x11_present took; safe to repeat.
void x11_free_image(SDL_Window* window, X11Image* image);

// The keyboard's keys that are down now, one bit per X key code.
struct X11Keymap {
    uint8_t bits[32];
};

// Whether e, an SDL_SYSWMEVENT, tells that the X11 window was destroyed (by
// another client: the game's own destruction comes after its loop has ended).
bool x11_destroyed_event(SDL_Window* window, const SDL_Event& e);

// SDL_DestroyWindow, and on X11 a round trip after it: an error it meets (the
// window already destroyed by another client, as destroyed_elsewhere says)
// comes while the game's error handlers still stand.
void x11_destroy_window(SDL_Window* window, bool destroyed_elsewhere);

// Fills *keys with the keys down now; false (all up) when the window is not X11.
bool x11_keys_down(SDL_Window* window, X11Keymap* keys);
// Fills *keys with the keys that were down as the focus came, for a focus event
// just read; as x11_keys_down when the server's own record of them is gone.
bool x11_keys_down_at_focus(SDL_Window* window, X11Keymap* keys);
// Clears the marks of keys that are up now (SDL reports no release of a key it
// never saw pressed); false when no mark is left.
bool x11_unmark_released(SDL_Window* window, X11Keymap* keys);
// Whether the key of an SDL key code is marked in keys; with forget, its mark is
// cleared. False for keys that cannot be told (not X11, no such key).
bool x11_key_marked(SDL_Window* window, X11Keymap* keys, SDL_Keycode key, bool forget);

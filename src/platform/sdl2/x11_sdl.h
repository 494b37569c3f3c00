// Inside the SDL backend: the two things SDL 2.26 cannot do on X11, done through
// Xlib on SDL's own connection: asking the window manager for the frame it will
// put round a window before the window is shown, and presenting into a window
// whose visual SDL has no surface format for (30-bit displays).
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include "platform/window.h"

// An image in the window's own pixel format, grown as the window grows.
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
// Shows the given rectangles of frame (0x00RRGGBB, stride pixels a row, w x h) in
// the X11 window. False when the window is not X11 or its visual is not 16- or
// 32-bit true colour.
bool x11_present(SDL_Window* window, X11Image* image, const uint32_t* frame, int32_t stride, int32_t w, int32_t h,
                 const Rect* rects, int32_t count);
// Frees what x11_present took; safe to repeat.
void x11_free_image(SDL_Window* window, X11Image* image);

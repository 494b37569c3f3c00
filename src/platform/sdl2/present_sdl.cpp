// Presenting: on X11 the frame is drawn beside the window and shown through Xlib
// (any true-colour depth); on Wayland drawn beside and copied, where it changed,
// into shared-memory buffers on the window's surface; elsewhere into SDL's window surface, directly when it is
// 0x00RRGGBB, drawn beside and converted when it is another format.
#include <cstdlib>
#include "platform/sdl2/pixel_room.h"
#include "platform/sdl2/sdl_window.h"

// No window side beyond this is drawn: a larger frame takes gigabytes and seconds
// to draw and cannot be seen whole on any screen. Such a window stays unpainted,
// as a minimised one does.
constexpr int max_drawn_side = 16384;
// Rectangles beyond this many in one frame are shown as the whole surface.
constexpr int32_t max_shown_rects = 16;

static bool is_game_format(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Room for the frame drawn beside the screen: a steady window takes no memory per
// frame, and a window made small again gives back what a huge one took.
static bool reserve_frame(SdlWindow* s, int32_t width, int32_t height) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!fit_pixel_room(&s->frame, &s->frame_capacity, pixels * sizeof(uint32_t))) return false;
    s->frame_width = width;
    s->frame_height = height;
    return true;
}

bool begin_window_frame(GameWindow* w, PixelView* client) {
    SdlWindow* s = sdl_record(*w);
    if (!s || (SDL_GetWindowFlags(s->window) & SDL_WINDOW_MINIMIZED)) return false;
    int width = 0, height = 0;
    if (s->through_wayland) {
        SDL_GetWindowSizeInPixels(s->window, &width, &height);
        if (width <= 0 || height <= 0 || width > max_drawn_side || height > max_drawn_side) return false;
        if (!reserve_frame(s, width, height)) return false;
        s->presenting = Presenting::WaylandBuffers;
        *client = PixelView{ s->frame, width, height, width };
        return true;
    }
    if (s->through_x11) {
        const bool asked = s->x11_width > 0 && !s->size_unsure;
        if (!asked && !x11_window_size(s->window, &s->x11_width, &s->x11_height)) return false;
        s->size_unsure = false;
        width = s->x11_width;
        height = s->x11_height;
    } else {
        SDL_GetWindowSizeInPixels(s->window, &width, &height);
    }
    if (width <= 0 || height <= 0 || width > max_drawn_side || height > max_drawn_side) return false;
    SDL_Surface* surface = s->through_x11 ? nullptr : SDL_GetWindowSurface(s->window);
    if (!surface && !s->through_x11) return false;
    if (surface && (surface->w <= 0 || surface->h <= 0)) return false;
    if (surface && is_game_format(surface->format->format)) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        s->presenting = Presenting::Surface;
        s->surface = surface;
        *client = PixelView{ static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4 };
        return true;
    }
    if (surface) {
        width = surface->w;
        height = surface->h;
    }
    if (!reserve_frame(s, width, height)) return false;
    s->presenting = surface ? Presenting::ConvertedSurface : Presenting::X11Image;
    s->surface = surface;
    *client = PixelView{ s->frame, width, height, width };
    return true;
}

// The part of r inside a surface of w x h, as an SDL rectangle (possibly empty).
static SDL_Rect clamp_rect(const Rect& r, int32_t w, int32_t h) {
    const int32_t left = r.left < 0 ? 0 : r.left, top = r.top < 0 ? 0 : r.top;
    const int32_t right = r.right > w ? w : r.right, bottom = r.bottom > h ? h : r.bottom;
    return SDL_Rect{ left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0 };
}

static void convert_rect(const SdlWindow* s, SDL_Surface* surface, const SDL_Rect& r) {
    const uint32_t* from = s->frame + static_cast<size_t>(r.y) * static_cast<size_t>(s->frame_width) + r.x;
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
                  static_cast<size_t>(r.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, from, s->frame_width * 4, surface->format->format, to,
                      surface->pitch);
}

// Shows the rectangles of the window surface (converting them first when the
// frame was drawn beside it).
static void show_surface(SdlWindow* s, SDL_Surface* surface, bool converting, const Rect* rects, int32_t count) {
    if (converting && SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    SDL_Rect shown[max_shown_rects];
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        const SDL_Rect r = clamp_rect(rects[i], surface->w, surface->h);
        if (r.w == 0 || r.h == 0) continue;
        if (converting) convert_rect(s, surface, r);
        if (n < max_shown_rects) shown[n] = r;
        n++;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (n > max_shown_rects) {
        SDL_UpdateWindowSurface(s->window);
    } else if (n > 0) {
        SDL_UpdateWindowSurfaceRects(s->window, shown, n);
    }
}

void end_window_frame(GameWindow* w, const Rect* rects, int32_t count) {
    SdlWindow* s = sdl_record(*w);
    if (!s) return;
    const Presenting how = s->presenting;
    s->presenting = Presenting::Nothing;
    switch (how) {
    case Presenting::Nothing: break;
    case Presenting::Surface: show_surface(s, s->surface, false, rects, count); break;
    case Presenting::ConvertedSurface: show_surface(s, s->surface, true, rects, count); break;
    case Presenting::X11Image:
        x11_present(s->window, &s->x11, s->frame, s->frame_width, s->frame_width, s->frame_height, rects, count);
        break;
    case Presenting::WaylandBuffers:
        wayland_present(s->window, &s->wayland, s->frame, s->frame_width, s->frame_height, rects, count);
        break;
    }
}

void show_waiting_frame(SdlWindow* s) {
    if (s->through_wayland && s->frame && wayland_show_waiting(s->window, &s->wayland))
        wayland_present(s->window, &s->wayland, s->frame, s->frame_width, s->frame_height, nullptr, 0);
}

// Presenting over SDL's window surface. The game draws 0x00RRGGBB words; a
// surface of that format is drawn into directly, any other (16-bit, 30-bit
// displays) gets the frame drawn beside it and converted into it rectangle by
// rectangle.
#include <cstdlib>
#include "platform/sdl2/sdl_window.h"

// No window side beyond this is drawn: a larger frame takes gigabytes and seconds
// to draw and cannot be seen whole on any screen. Such a window stays unpainted,
// as a minimised one does.
constexpr int max_drawn_side = 16384;

static bool is_game_format(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Room for the frame beside a surface of another format; it only grows, so a
// steady window takes no memory per frame.
static bool reserve_frame(SdlWindow* s, size_t pixels) {
    if (pixels <= s->frame_capacity) return true;
    uint32_t* grown = static_cast<uint32_t*>(realloc(s->frame, pixels * sizeof(uint32_t)));
    if (!grown) return false;
    s->frame = grown;
    s->frame_capacity = pixels;
    return true;
}

bool begin_window_frame(GameWindow* w, PixelView* client) {
    SdlWindow* s = sdl_record(*w);
    if (!s || (SDL_GetWindowFlags(s->window) & SDL_WINDOW_MINIMIZED)) return false;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(s->window, &width, &height);
    if (width > max_drawn_side || height > max_drawn_side) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(s->window);
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    if (is_game_format(surface->format->format)) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        s->surface = surface;
        s->frame_stride = 0;
        *client = PixelView{ static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4 };
        return true;
    }
    if (!reserve_frame(s, static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h))) return false;
    s->surface = surface;
    s->frame_stride = surface->w;
    *client = PixelView{ s->frame, surface->w, surface->h, surface->w };
    return true;
}

// The part of r inside a surface of w x h, as an SDL rectangle (possibly empty).
static SDL_Rect clamp_rect(const Rect& r, int32_t w, int32_t h) {
    const int32_t left = r.left < 0 ? 0 : r.left, top = r.top < 0 ? 0 : r.top;
    const int32_t right = r.right > w ? w : r.right, bottom = r.bottom > h ? h : r.bottom;
    return SDL_Rect{ left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0 };
}

static void convert_rect(const SdlWindow* s, SDL_Surface* surface, const SDL_Rect& r) {
    const uint32_t* from = s->frame + static_cast<size_t>(r.y) * static_cast<size_t>(s->frame_stride) + r.x;
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
                  static_cast<size_t>(r.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, from, s->frame_stride * 4, surface->format->format, to,
                      surface->pitch);
}

// Rectangles beyond this many in one frame are shown as the whole surface.
constexpr int32_t max_shown_rects = 16;

void end_window_frame(GameWindow* w, const Rect* rects, int32_t count) {
    SdlWindow* s = sdl_record(*w);
    SDL_Surface* surface = s ? s->surface : nullptr;
    if (!surface) return;
    s->surface = nullptr;
    const bool converting = s->frame_stride != 0;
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

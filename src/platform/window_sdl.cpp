// The window over SDL: a window surface for presenting, and SDL's event queue,
// polled, as the message loop, which also hands out the 10 ms ticks when due.
#include "platform/window.h"
#include <SDL.h>

static SDL_Window* sdl_window(const GameWindow& w) { return static_cast<SDL_Window*>(w.window); }

WindowFrame measure_window_frame(void) {
    WindowFrame f = {};
    SDL_Window* probe = SDL_CreateWindow("Wimbo Dash", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!probe) return f;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(probe, &top, &left, &bottom, &right) == 0) f = WindowFrame{ left, top, right, bottom };
    SDL_DestroyWindow(probe);
    return f;
}

bool create_game_window(GameWindow* w, const WindowPlacement& p, const char** reason) {
    w->window = nullptr;
    w->surface = nullptr;
    w->tick_period_ms = 0;
    w->next_tick_ms = 0;
    w->events_since_tick = 0;
    // NOTE: by default SDL backs the window surface on X11 with an OpenGL texture.
    // Mesa's software GL then crashes presenting into a window of 32767 x 32767
    // (more than 4 GiB of pixels), and under Xvfb the plain X11 image is 8 times
    // faster to present; the window surface is meant to need no renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->window = SDL_CreateWindow("Wimbo Dash", p.x, p.y, p.client_width, p.client_height,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window) {
        *reason = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(sdl_window(*w), 1, 1);
    return true;
}

// NOTE: nothing here waits inside SDL. While SDL waits, every event it queues
// (a key, even from this thread) also sends an X event to the window over a
// second connection to wake the wait, and the X server may take that one after
// Esc destroyed the window: Xlib then ends the process with exit code 1. So the
// loop polls, and sleeps until the next tick when nothing is waiting; that is
// no later for the game, whose steps only run on ticks.
bool start_window_timer(GameWindow* w, uint32_t period_ms) {
    if (period_ms == 0) return false;
    w->tick_period_ms = period_ms;
    w->next_tick_ms = SDL_GetTicks64() + period_ms;
    return true;
}

void show_game_window(GameWindow* w) {
    SDL_ShowWindow(sdl_window(*w));
    // Without a window manager nobody hands the new window the keyboard.
    SDL_RaiseWindow(sdl_window(*w));
    SDL_SetWindowInputFocus(sdl_window(*w));
}

bool window_is_active(const GameWindow& w) {
    return w.window && (SDL_GetWindowFlags(sdl_window(w)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// A flood of events still lets a due tick through after this many.
constexpr uint32_t events_before_due_tick = 64;

bool wait_window_event(GameWindow* w, WindowEvent* out) {
    *out = WindowEvent{ WindowEventKind::Other, 0, 0, false };
    SDL_Event e;
    for (;;) {
        const uint64_t now = SDL_GetTicks64();
        const bool due = w->tick_period_ms != 0 && now >= w->next_tick_ms;
        // Events that came before the tick fell due go first, as they would in a queue.
        if (!due || w->events_since_tick < events_before_due_tick) {
            if (SDL_PollEvent(&e) == 1) {
                w->events_since_tick++;
                break;
            }
            // None waiting, or a queue that has failed and refuses even a look.
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) < 0) return false;
        }
        if (due) {
            // The next tick a period later, or a period from now when the loop
            // fell behind, so that a slow frame never piles up ticks.
            w->next_tick_ms += w->tick_period_ms;
            if (w->next_tick_ms <= now) w->next_tick_ms = now + w->tick_period_ms;
            w->events_since_tick = 0;
            out->kind = WindowEventKind::Tick;
            return true;
        }
        SDL_Delay(w->tick_period_ms != 0 ? static_cast<uint32_t>(w->next_tick_ms - now) : 10u);
    }
    if (e.type == SDL_QUIT) {
        out->kind = WindowEventKind::Close;
    } else if (e.type == SDL_KEYDOWN) {
        out->kind = WindowEventKind::KeyDown;
        out->key_code = e.key.keysym.sym;
        out->modifiers = e.key.keysym.mod;
        out->repeat = e.key.repeat != 0;
    } else if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = WindowEventKind::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = WindowEventKind::FocusLost; break;
        case SDL_WINDOWEVENT_CLOSE: out->kind = WindowEventKind::Close; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            w->surface = nullptr;  // SDL made a new one for the new size
            out->kind = WindowEventKind::Repaint;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: out->kind = WindowEventKind::Repaint; break;
        default: break;
        }
    }
    return true;
}

bool window_events_pending(void) {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void toggle_fullscreen(GameWindow* w) {
    SDL_Window* win = sdl_window(*w);
    bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    w->surface = nullptr;
}

// No window side beyond this is drawn: a larger frame takes gigabytes and seconds
// to draw and cannot be seen whole on any screen. Such a window stays unpainted,
// as a minimised one does.
constexpr int max_drawn_side = 16384;

bool begin_window_frame(GameWindow* w, PixelView* client) {
    if (!w->window || (SDL_GetWindowFlags(sdl_window(*w)) & SDL_WINDOW_MINIMIZED)) return false;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(sdl_window(*w), &width, &height);
    if (width > max_drawn_side || height > max_drawn_side) return false;
    SDL_Surface* s = SDL_GetWindowSurface(sdl_window(*w));
    if (!s || s->w <= 0 || s->h <= 0) return false;
    // The layout is drawn as 0x00RRGGBB words; X11 and Wayland surfaces are that.
    if (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    w->surface = s;
    *client = PixelView{ static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4 };
    return true;
}

void end_window_frame(GameWindow* w) {
    SDL_Surface* s = static_cast<SDL_Surface*>(w->surface);
    if (!s) return;
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(sdl_window(*w));
}

void destroy_game_window(GameWindow* w) {
    w->tick_period_ms = 0;
    if (w->window) SDL_DestroyWindow(sdl_window(*w));
    w->window = nullptr;
    w->surface = nullptr;
}

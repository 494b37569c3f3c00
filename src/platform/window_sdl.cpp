// The window over SDL: a window surface for presenting, an SDL timer that only
// queues an event, and SDL's event queue as the message loop.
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
    w->timer = 0;
    w->tick_queued = false;
    w->tick_event = SDL_RegisterEvents(1);
    if (w->tick_event == static_cast<uint32_t>(-1)) {
        *reason = "no event number for the timer";
        return false;
    }
    w->window = SDL_CreateWindow("Wimbo Dash", p.x, p.y, p.client_width, p.client_height,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window) {
        *reason = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(sdl_window(*w), 1, 1);
    return true;
}

// Runs on SDL's timer thread: it only queues a tick, and never a second one
// while the first is still waiting, so a slow frame cannot flood the queue.
static Uint32 on_timer(Uint32 interval, void* param) {
    GameWindow* w = static_cast<GameWindow*>(param);
    if (!w->tick_queued.exchange(true)) {
        SDL_Event e = {};
        e.type = w->tick_event;
        if (SDL_PushEvent(&e) != 1) w->tick_queued = false;
    }
    return interval;
}

bool start_window_timer(GameWindow* w, uint32_t period_ms) {
    if (!SDL_WasInit(SDL_INIT_TIMER) && SDL_InitSubSystem(SDL_INIT_TIMER) != 0) return false;
    w->timer = SDL_AddTimer(period_ms, on_timer, w);
    return w->timer != 0;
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

bool wait_window_event(GameWindow* w, WindowEvent* out) {
    SDL_Event e;
    if (SDL_WaitEvent(&e) == 0) return false;
    *out = WindowEvent{ WindowEventKind::Other, 0, 0, false };
    if (e.type == w->tick_event) {
        w->tick_queued = false;
        out->kind = WindowEventKind::Tick;
    } else if (e.type == SDL_QUIT) {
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

bool begin_window_frame(GameWindow* w, PixelView* client) {
    if (!w->window || (SDL_GetWindowFlags(sdl_window(*w)) & SDL_WINDOW_MINIMIZED)) return false;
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
    if (w->timer) SDL_RemoveTimer(w->timer);
    w->timer = 0;
    if (w->window) SDL_DestroyWindow(sdl_window(*w));
    w->window = nullptr;
    w->surface = nullptr;
}

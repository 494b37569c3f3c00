// The window over SDL: creation, showing, fullscreen, focus and tear-down. The
// loop and presenting are in loop_sdl.cpp and present_sdl.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "platform/sdl2/sdl_window.h"

// Keys already down when the focus comes, pressed in another window or before
// this one was shown: their auto-repeat reaches this window as a fresh press.
// Noted as the focus event is queued, before the events after it are read.
static int SDLCALL note_keys_at_focus(void* record, SDL_Event* e) {
    SdlWindow* s = static_cast<SdlWindow*>(record);
    if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_FOCUS_GAINED ||
        e->window.windowID != SDL_GetWindowID(s->window))
        return 1;
    x11_keys_down_at_focus(s->window, &s->held_before_focus);
    return 1;
}

// Another client may destroy the game's X11 window (a window manager destroying
// its frame with the window still inside): SDL 2.26 tells nothing of it, and the
// game would run on unseen. SDL's X events are looked at for it here, and none
// of them enters the queue.
static int SDLCALL note_window_destroyed(void* record, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT) return 1;
    SdlWindow* s = static_cast<SdlWindow*>(record);
    if (x11_destroyed_event(s->window, *e)) s->destroyed_elsewhere = true;
    return 0;
}

// The fewest bits a pixel of a display the game can be shown on (5 a channel).
constexpr int min_bits_per_pixel = 15;

// No window is made larger than this a side (SDL 2.26's own limit). The arena's
// sizing gives a window that fits on every screen up to 23342 x 23071 pixels.
constexpr int32_t max_window_side = 16384;

// What is wrong with a screen too large for the window, and what to do.
static const char* too_large_text(const WindowPlacement& p) {
    static char text[256];
    snprintf(text, sizeof text, "the screen is too large: the game's window would be %d x %d pixels, more than "
             "the %d a side a window may have; start the game on a screen of at most 23342 x 23071 pixels",
             p.client_width, p.client_height, max_window_side);
    return text;
}

bool create_game_window(GameWindow* w, const WindowPlacement& p, int32_t min_width, int32_t min_height,
                        const char** reason) {
    *w = GameWindow{ nullptr, nullptr };
    // NOTE: judged here, not left to SDL: SDL 2.26 refuses such a window, 2.32
    // makes it, so the same screen would start the game on one system only.
    if (p.client_width > max_window_side || p.client_height > max_window_side) {
        *reason = too_large_text(p);
        return false;
    }
    SdlWindow* s = static_cast<SdlWindow*>(calloc(1, sizeof(SdlWindow)));
    if (!s) {
        *reason = "out of memory";
        return false;
    }
    // NOTE: by default SDL backs the window surface on X11 with an OpenGL texture.
    // Mesa's software GL then crashes presenting into a window of 32767 x 32767
    // (more than 4 GiB of pixels), and under Xvfb the plain X11 image is 8 times
    // faster to present; the window surface is meant to need no renderer. SDL's
    // Wayland driver then has no window surface at all: its windows are shown in
    // buffers of their own (see wayland_present), never through SDL's texture,
    // which cost a whole core of software GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // X11 window managers put the frame's top-left corner where the window asks to
    // be (north-west gravity); without a window manager there is no frame.
    s->window = SDL_CreateWindow("Wimbo Dash", p.x, p.y, p.client_width, p.client_height,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s->window) {
        *reason = SDL_GetError();
        free(s);
        return false;
    }
    // A display of fewer bits would show the frame black, or as noise. X11 windows
    // are judged by their visual: SDL 2.26 calls the pixels of 30-bit ones unknown,
    // as it does those of 8-bit ones.
    // Wayland windows take 0x00RRGGBB buffers, which every compositor offers.
    const bool x11 = x11_can_present(s->window);
    const bool wayland = !x11 && wayland_window(s->window);
    if (!x11 && !wayland && SDL_BITSPERPIXEL(SDL_GetWindowPixelFormat(s->window)) < min_bits_per_pixel) {
        *reason = "the display cannot show true colour (15 bits a pixel or more)";
        SDL_DestroyWindow(s->window);
        free(s);
        return false;
    }
    SDL_SetWindowMinimumSize(s->window, min_width > 0 ? min_width : 1, min_height > 0 ? min_height : 1);
    // Decided once: an X11 window is shown through Xlib (see x11_present), a
    // Wayland one in buffers of its own, any other through SDL's surface, asked for
    // at a size any surface has room for: a surface refused later (a window of
    // absurd size) leaves it unpainted instead.
    s->through_wayland = wayland;
    s->through_x11 = !wayland && (x11 || SDL_GetWindowSurface(s->window) == nullptr);
    SDL_AddEventWatch(note_keys_at_focus, s);
    if (x11) {
        SDL_SetEventFilter(note_window_destroyed, s);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        s->watches_x11_events = true;
    }
    w->native = s->window;
    w->backend = s;
    return true;
}

bool start_window_timer(GameWindow* w, uint32_t period_ms) {
    SdlWindow* s = sdl_record(*w);
    if (!s || period_ms == 0) return false;
    s->tick_period_ms = period_ms;
    s->next_tick_ms = SDL_GetTicks64() + period_ms;
    return true;
}

void pace_window_timer(GameWindow* w, uint32_t period_ms) {
    SdlWindow* s = sdl_record(*w);
    if (!s || s->tick_period_ms == 0 || period_ms == 0 || period_ms == s->tick_period_ms) return;
    s->tick_period_ms = period_ms;
    s->next_tick_ms = std::min(s->next_tick_ms, SDL_GetTicks64() + period_ms);
}

void show_game_window(GameWindow* w) {
    SdlWindow* s = sdl_record(*w);
    if (!s) return;
    SDL_ShowWindow(s->window);
    // Without a window manager nobody hands the new window the keyboard.
    SDL_RaiseWindow(s->window);
    SDL_SetWindowInputFocus(s->window);
    s->repaint = true;
    s->repaint_whole = true;
}

bool window_is_active(const GameWindow& w) {
    const SdlWindow* s = sdl_record(w);
    return s && (SDL_GetWindowFlags(s->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

static bool is_fullscreen(const SdlWindow* s) {
    return (SDL_GetWindowFlags(s->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Only noted here: the loop carries the switch out once the input already waiting
// has been handled. A switch can take SDL a tenth of a second (waiting for a window
// manager that may not be there), so requests that come meanwhile merge with those
// still pending, and a storm of them costs a switch per wait at most.
void toggle_fullscreen(GameWindow* w) {
    SdlWindow* s = sdl_record(*w);
    if (!s) return;
    const bool now = s->fullscreen_pending ? s->fullscreen_wanted : is_fullscreen(s);
    s->fullscreen_wanted = !now;
    s->fullscreen_pending = true;
}

void carry_out_fullscreen(SdlWindow* s) {
    if (!s->fullscreen_pending) return;
    s->fullscreen_pending = false;
    if (s->fullscreen_wanted == is_fullscreen(s)) return;  // an even number of requests
    SDL_SetWindowFullscreen(s->window, s->fullscreen_wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s->repaint = true;
    s->repaint_whole = true;
    s->size_unsure = true;
}

void destroy_game_window(GameWindow* w) {
    SdlWindow* s = sdl_record(*w);
    if (s) {
        SDL_DelEventWatch(note_keys_at_focus, s);
        if (s->watches_x11_events) {
            SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
            SDL_SetEventFilter(nullptr, nullptr);
        }
        x11_free_image(s->window, &s->x11);
        wayland_free_frames(s->window, &s->wayland);
        x11_destroy_window(s->window, s->destroyed_elsewhere);
        free(s->frame);
        free(s);
    }
    *w = GameWindow{ nullptr, nullptr };
}

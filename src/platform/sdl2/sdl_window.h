// Inside the SDL backend: the record behind GameWindow::backend, shared by the
// window's files (creation, loop, presenting).
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include "platform/sdl2/wayland_sdl.h"
#include "platform/sdl2/x11_sdl.h"
#include "platform/window.h"

// How the frame being drawn reaches the screen.
enum class Presenting { Nothing, Surface, ConvertedSurface, X11Image, WaylandBuffers };

struct SdlWindow {
    SDL_Window* window;
    Presenting presenting;      // for the frame being drawn, Nothing between frames
    SDL_Surface* surface;       // the window surface, when there is one
    uint32_t* frame;            // the frame in 0x00RRGGBB when the screen takes another format
    size_t frame_capacity;      // bytes frame has room for
    int32_t frame_width, frame_height;
    bool through_x11;           // an X11 window, or one SDL has no surface for: shown through Xlib
    X11Image x11;               // the frame in the X11 window's own format
    bool through_wayland;       // a window of SDL's Wayland driver: shown in buffers of its own
    WaylandFrames wayland;      // ... the buffers
    // The X11 window's size as the server gave it when asked, at the first frame and
    // again for every whole repaint. SDL's own idea of it can miss a change (F11
    // twice in quick succession without a window manager leaves it at the screen's
    // size), and a frame of the wrong size shows the layout cut off.
    int32_t x11_width, x11_height;
    uint32_t tick_period_ms;    // 0 until the tick is started
    uint64_t next_tick_ms;      // when the next tick falls due, in SDL's milliseconds
    bool quit;                  // quit_window_loop was called
    bool watches_x11_events;    // X11: SDL's X events are looked at for the window's destruction
    bool destroyed_elsewhere;   // ... and another client has destroyed it
    bool repaint;               // window_paint is due once the waiting input is handled
    bool repaint_whole;         // ... and everything shown was lost
    bool size_unsure;           // the window's size may have changed since x11_width was asked
    bool fullscreen_pending;    // fullscreen was asked for (or away) and not yet switched
    bool fullscreen_wanted;     // ... and the state the requests add up to
    // Keys already down when the window took the focus: their presses were made
    // elsewhere, so nothing they send counts until they are released. (SDL itself
    // knows only keys pressed in its windows, and reports their repeats as such.)
    X11Keymap held_before_focus;
};

// Carries out the fullscreen requests noted since the last call, if they add up
// to a change.
void carry_out_fullscreen(SdlWindow* s);
// Shows what a Wayland window drew while the compositor held every buffer, once
// it has given one back.
void show_waiting_frame(SdlWindow* s);

inline SdlWindow* sdl_record(const GameWindow& w) { return static_cast<SdlWindow*>(w.backend); }

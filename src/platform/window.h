// The game's one window: creation, the 10 ms tick, events, and presenting a
// finished frame. Events come back as plain records; all game code runs on the
// thread that calls wait_window_event.
#pragma once
#include <cstdint>
#include "app/window_placement.h"
#include "render/surface.h"

enum class WindowEventKind { Tick, KeyDown, FocusGained, FocusLost, Repaint, Close, Other };

struct WindowEvent {
    WindowEventKind kind;
    int32_t key_code;    // KeyDown: the platform's key code (see platform/keys.h)
    uint16_t modifiers;  // KeyDown: the platform's modifier bits
    bool repeat;         // KeyDown: an auto-repeat of a held key
};

struct GameWindow {
    void* window;                 // the platform's window, null when none
    void* surface;                // its drawing surface, fetched again after a resize
    uint32_t tick_period_ms;      // 0 until the tick is started
    uint64_t next_tick_ms;        // when the next tick falls due, in SDL's milliseconds
    uint32_t events_since_tick;   // events handed out since the last tick
};

// The frame's size on each side, measured on a hidden window (0 where unknown).
WindowFrame measure_window_frame(void);
// Creates the window hidden, titled "Wimbo Dash", resizable, at the placement.
// False (and *reason set) when refused.
bool create_game_window(GameWindow* w, const WindowPlacement& p, const char** reason);
// Starts the periodic tick, handed out by wait_window_event; false when refused.
bool start_window_timer(GameWindow* w, uint32_t period_ms);
void show_game_window(GameWindow* w);
// Whether the window has the keyboard focus: the game only runs while it does.
bool window_is_active(const GameWindow& w);
// Blocks for the next event or the next due tick. False when the event queue
// itself failed.
bool wait_window_event(GameWindow* w, WindowEvent* e);
// Whether more events are already waiting (a repaint can wait for them).
bool window_events_pending(void);
// Desktop fullscreen on or off.
void toggle_fullscreen(GameWindow* w);
// The client area's pixels, 0x00RRGGBB, to be drawn into and then shown with
// end_window_frame. False when there is nothing to draw into (minimised).
bool begin_window_frame(GameWindow* w, PixelView* client);
void end_window_frame(GameWindow* w);
// Stops the timer and destroys the window; safe to repeat.
void destroy_game_window(GameWindow* w);

// The game's one window. A backend provides the functions at the bottom and runs the
// loop; the program behind the window provides the handlers, which the loop calls on
// the window's thread (also inside the system's move and size loops). Keys: keys.h.
// A backend may block in its loop until it ends, or return at once and let its system
// call the handlers (a browser): the program keeps its state in the owner record,
// which outlives any one call, and tears down in window_loop_ended.
#pragma once
#include <cstdint>
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/pixels.h"

// Pixels the window frame adds on each side of the client area.
struct WindowFrame {
    int32_t left, top, right, bottom;
};

struct WindowPlacement {
    int32_t x, y;                         // outer top-left corner
    int32_t outer_width, outer_height;
    int32_t client_width, client_height;  // outer size less the frame
    int32_t layout_width = 0, layout_height = 0;  // the client size the layout wants (0: the client's)
};

// The one window; backend-owned fields are opaque to the game.
struct GameWindow {
    void* native;   // the backend's window (SDL_Window*, HWND); null when none
    void* backend;  // the backend's record for it; null when none
};

// The program behind the window; opaque to the platform.
struct WindowOwner;

// --- Defined by the program that runs the window, called by run_window_loop on the
// --- window's thread (also from inside the system's own move/size loops):
void window_tick(WindowOwner* owner);                      // each timer period
void window_key_down(WindowOwner* owner, Key key, bool repeat);
void window_fullscreen_request(WindowOwner* owner, bool repeat);
void window_focus(WindowOwner* owner, bool active);
// The window needs painting: whole is true when everything shown was lost
// (expose, resize, fullscreen switch, first show); false after request_repaint.
void window_paint(WindowOwner* owner, bool whole);
void window_close(WindowOwner* owner);                     // the user asked to close
// The monitor changed size under the window (a browser's viewport was resized,
// turned or zoomed). True when the program would rather start again, its arena
// sized afresh for the new monitor, as nothing of its run can be lost yet; the
// backend then ends the loop and starts the program again. Otherwise *placed is
// where the window goes in the new work area.
bool window_monitor_changed(WindowOwner* owner, const MonitorInfo& monitor, WindowPlacement* placed);
// The loop has ended, after quit_window_loop or because the system's event queue
// failed: the program's tear-down, the window's destruction included. Called once;
// the backend touches neither the window nor the owner afterwards.
void window_loop_ended(WindowOwner* owner, bool failed);

// --- Provided by the backend:
// The frame's size on each side, measured on a hidden window (0 where unknown).
WindowFrame measure_window_frame(void);
// Creates the window hidden, titled "Wimbo Dash", resizable, at the placement, with a
// smallest client size of min_width x min_height. False (and *reason set) when refused.
bool create_game_window(GameWindow* w, const WindowPlacement& p, int32_t min_width, int32_t min_height,
                        const char** reason);
// Starts the periodic tick; false when refused.
bool start_window_timer(GameWindow* w, uint32_t period_ms);
// Changes the started tick's period (not 0), the next tick coming a period from now
// at the latest: a game with nothing to do between ticks lets the machine sleep.
void pace_window_timer(GameWindow* w, uint32_t period_ms);
void show_game_window(GameWindow* w);
bool window_is_active(const GameWindow& w);
// Asks for window_paint(owner, false) once the input already waiting has been handled;
// several requests before it merge into one.
void request_repaint(GameWindow* w);
// Fullscreen on or off; the switch may wait until the input already waiting has been
// handled, and the requests until then add up (an even number changes nothing).
void toggle_fullscreen(GameWindow* w);
// The client area's pixels to draw into, then shown with end_window_frame: only the
// given rectangles of the client need to reach the screen. False when there is nothing
// to draw into (minimised, absurdly large).
bool begin_window_frame(GameWindow* w, PixelView* client);
void end_window_frame(GameWindow* w, const Rect* rects, int32_t count);
// Runs the window's loop, calling the handlers, until quit_window_loop or a failed
// event queue, and then window_loop_ended. True when all that has happened by the
// return (a backend that blocks in its loop); false when the loop goes on after the
// return, the system calling the handlers (a browser's loop, the null backend's).
bool run_window_loop(GameWindow* w, WindowOwner* owner);
void quit_window_loop(GameWindow* w);
// Stops the timer and destroys the window; safe to repeat.
void destroy_game_window(GameWindow* w);

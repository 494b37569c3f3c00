// Inside the web backend: the one window, the canvas, shared by the window's
// services (window_web.cpp) and the page's events (events_web.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/web/canvas_placement.h"
#include "platform/web/touch_gesture.h"
#include "platform/window.h"

struct WebWindow {
    WindowOwner* owner;          // while the loop runs
    bool loop_running;
    bool quit;                   // quit_window_loop was called
    bool repaint, repaint_whole; // window_paint is due at the next animation frame
    long frame_request;          // the animation frame asked for, 0 when none
    uint32_t period_ms;          // the tick's period, 0 before the timer starts
    uint32_t fastest_period_ms;  // the period the timer was started with
    double next_tick_ms;         // when the next tick falls due, on emscripten_get_now
    long tick_timeout;           // the timeout that delivers it, 0 when none
    int32_t layout_width, layout_height;  // the client size the game asked for
    CanvasPlacement canvas;      // where the canvas is, in device pixels
    bool shown;
    bool focused, hidden;        // the page's focus and visibility: active when focused and shown
    uint32_t* pixels;            // the client area the game draws into, canvas.width x canvas.height
    uint8_t* rgba;               // the same converted for the canvas
    size_t room;                 // pixels both have room for
    TouchTracker touch;
    double last_touch_ms;        // when a finger last came, moved or went
};

// The window, or null when there is none.
WebWindow* web_window(void);
bool web_window_active(const WebWindow& r);
// The viewport changed, or fullscreen came or went: the canvas is placed again.
void web_replace_canvas(WebWindow* r);
// After each event: the loop's end after a quit (the window may be gone then),
// else an animation frame for the paint asked for.
void web_after_event(WebWindow* r);
// The page's events reach the handlers from here on, or no longer.
void web_listen_to_page(WebWindow* r);
void web_stop_listening(void);
// Whether the goats run, as far as the tick's pace tells: the pace is the fastest
// while a match runs or a gamepad is read.
bool web_goats_may_run(const WebWindow& r);
// Whether the game has read a gamepad in the last second (joystick_web.cpp).
bool web_gamepad_read_lately(void);

// Inside the web backend: the one window, the canvas (window_web.cpp), and
// what the page's events and the loop they drive (events_web.cpp) ask of it.
// NOTE: the calls go one way, from the events to the canvas: window_web.cpp
// only keeps the tick's period and due time, and the loop takes them up after
// each event.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/display.h"
#include "platform/web/canvas_placement.h"
#include "platform/web/frame_shrink.h"
#include "platform/web/touch_gesture.h"
#include "platform/window.h"

struct WebWindow {
    WindowOwner* owner;          // while the loop runs
    bool loop_running;
    bool quit;                   // quit_window_loop was called
    bool start_again;            // the loop ends for the program to start again on a new monitor
    bool repaint, repaint_whole; // window_paint is due at the next animation frame
    long frame_request;          // the animation frame asked for, 0 when none
    bool paint_owed;             // a slow tick left its frame's paint to the next frame
    uint32_t period_ms;          // the tick's period, 0 before the timer starts
    double next_tick_ms;         // when the next tick falls due, on emscripten_get_now
    long tick_timeout;           // the timeout that delivers it, 0 when none
    double tick_timeout_due;     // the time that timeout was set for
    MonitorInfo monitor;         // the viewport as last measured
    WindowPlacement placed;      // where the game placed its window in it
    CanvasPlacement canvas;      // where the canvas is, in CSS pixels
    bool shown;
    bool focused, hidden;        // the page's focus and visibility: active when focused and shown
    uint32_t* pixels;            // the frame the game draws, canvas.client_width x canvas.client_height
    size_t pixels_room;
    uint8_t* rgba;               // the canvas's pixels as it takes them, canvas.width x canvas.height
    size_t rgba_room;
    void* shrink_memory;         // the shrink's tables and its pixels, while the frame is shrunk
    size_t shrink_room;
    FrameShrink shrink;
    TouchTracker touch;
    double last_touch_ms;        // when a finger last came, moved or went
};

// The window, or null when there is none.
WebWindow* web_window(void);
inline WebWindow* web_window_of(const GameWindow& w) { return static_cast<WebWindow*>(w.backend); }
bool web_window_active(const WebWindow& r);
// The viewport as the monitor now (canvas_placement.h).
MonitorInfo web_monitor_now(void);
// The viewport changed, or fullscreen came or went: the game places its window
// again, or asks to start again on an arena for the new monitor.
void web_replace_canvas(WebWindow* r);

// The window's loop in the page: the page's events as the window's (keys, focus
// and visibility, the viewport's changes, double-clicks and touches), the ticks
// and the paints, each handed to the game's handlers. run_window_loop returns at
// once: from then on the browser calls in here.
#include "platform/window.h"
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include "platform/web/keys_web.h"
#include "platform/web/web_page.h"
#include "platform/web/web_window.h"

namespace {

constexpr const char* canvas_target = "#game";

// Ticks this short or shorter are run at the browser's animation frames, one
// when due at each (16.7 ms apart at 60 Hz), so that a running match wakes the
// page once a frame rather than once a tick and paints in the same wake. The
// match's steps follow the clock, not the count of ticks. Only an active window
// ticks this fast, and an active page is shown, so its frames come.
constexpr uint32_t longest_frame_paced_tick_ms = 20;

bool ticks_at_frames(const WebWindow& r) { return r.period_ms != 0 && r.period_ms <= longest_frame_paced_tick_ms; }

void after_event(WebWindow* r);

// The tick that fell due: the next a period later, or a period from now when the
// page fell behind (a busy machine, a hidden tab's slowed timers), so that ticks
// never pile up.
void run_tick(WebWindow* r) {
    const double now = emscripten_get_now();
    r->next_tick_ms += r->period_ms;
    if (r->next_tick_ms <= now) r->next_tick_ms = now + r->period_ms;
    window_tick(r->owner);
}

void timeout_tick(void* data) {
    WebWindow* r = static_cast<WebWindow*>(data);
    r->tick_timeout = 0;
    if (!r->loop_running || r->period_ms == 0) return;
    if (!ticks_at_frames(*r)) run_tick(r);
    after_event(r);
}

// A tick that took this long at an animation frame leaves that frame's paint to
// the next frame, which paints and does not tick, so that the two never make one
// long task (a match's first steps and the paint that takes its banner away each
// take some milliseconds on a slow machine).
constexpr double slow_tick_ms = 8.0;

EM_BOOL animation_frame(double, void* data) {
    WebWindow* r = static_cast<WebWindow*>(data);
    r->frame_request = 0;
    if (!r->loop_running) return EM_FALSE;
    const double now = emscripten_get_now();
    const bool owed = r->paint_owed;
    r->paint_owed = false;
    if (!owed && ticks_at_frames(*r) && r->next_tick_ms <= now) {
        run_tick(r);
        r->paint_owed = r->repaint && emscripten_get_now() - now >= slow_tick_ms;
    }
    if (r->repaint && !r->quit && !r->paint_owed) {
        const bool whole = r->repaint_whole;
        r->repaint = false;
        r->repaint_whole = false;
        window_paint(r->owner, whole);
    }
    after_event(r);
    return EM_FALSE;
}

// The next tick's wake as the period now asks: the animation frames, or a
// timeout at its due time.
void keep_ticking(WebWindow* r) {
    if (r->period_ms == 0) return;
    if (ticks_at_frames(*r)) {
        if (r->tick_timeout != 0) emscripten_clear_timeout(r->tick_timeout);
        r->tick_timeout = 0;
        if (r->frame_request == 0) r->frame_request = emscripten_request_animation_frame(animation_frame, r);
        return;
    }
    if (r->tick_timeout != 0 && r->tick_timeout_due == r->next_tick_ms) return;
    if (r->tick_timeout != 0) emscripten_clear_timeout(r->tick_timeout);
    const double wait = r->next_tick_ms - emscripten_get_now();
    r->tick_timeout = emscripten_set_timeout(timeout_tick, wait > 0 ? wait : 0, r);
    r->tick_timeout_due = r->next_tick_ms;
}

void stop_listening(void);

// After each event: the loop's end after a quit (the window is gone then), else
// the next tick's wake and an animation frame for the paint asked for.
void after_event(WebWindow* r) {
    if (!r->loop_running) return;
    if (r->quit) {
        WindowOwner* owner = r->owner;
        r->loop_running = false;
        r->owner = nullptr;
        stop_listening();
        const bool again = r->start_again;
        window_loop_ended(owner, false);  // destroys the window
        web_show_ended(again ? 1 : 0);
        return;
    }
    keep_ticking(r);
    if (r->repaint && r->frame_request == 0) r->frame_request = emscripten_request_animation_frame(animation_frame, r);
}

// The window or null; every event ends when there is no loop to take it.
WebWindow* listening(void* data) {
    WebWindow* r = static_cast<WebWindow*>(data);
    return r == web_window() && r->loop_running ? r : nullptr;
}

void set_active(WebWindow* r, bool focused, bool hidden) {
    const bool was = web_window_active(*r);
    r->focused = focused;
    r->hidden = hidden;
    const bool now = web_window_active(*r);
    if (was != now) window_focus(r->owner, now);
}

// A key or a touch means the page has the focus, whatever the browser said before.
void take_focus(WebWindow* r) { set_active(r, true, r->hidden); }

EM_BOOL key_down(int, const EmscriptenKeyboardEvent* e, void* data) {
    WebWindow* r = listening(data);
    if (!r) return EM_FALSE;
    const WebKey k = translate_web_key(e->key, e->code, WebModifiers{ e->altKey != 0, e->ctrlKey != 0, e->metaKey != 0 });
    if (k.use == WebKeyUse::Browser) return EM_FALSE;
    // The browser allows sound from here on: the first Enter is heard.
    web_audio_gesture();
    take_focus(r);
    if (k.use == WebKeyUse::Fullscreen) {
        window_fullscreen_request(r->owner, e->repeat != 0);
    } else if (k.key == Key::Escape && web_any_fullscreen()) {
        // Esc is how every player leaves fullscreen: it leaves the page's own
        // (the browser's F11 only F11 can leave) and never ends the run there.
        web_request_fullscreen(0);
    } else {
        window_key_down(r->owner, k.key, e->repeat != 0);
    }
    after_event(r);
    return EM_TRUE;  // the game's key: no scrolling, no browser action
}

EM_BOOL focus_changed(int type, const EmscriptenFocusEvent*, void* data) {
    WebWindow* r = listening(data);
    if (!r) return EM_FALSE;
    set_active(r, type == EMSCRIPTEN_EVENT_FOCUS, r->hidden);
    after_event(r);
    return EM_FALSE;
}

EM_BOOL visibility_changed(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    WebWindow* r = listening(data);
    if (!r) return EM_FALSE;
    set_active(r, r->focused, e->hidden != 0);
    after_event(r);
    return EM_FALSE;
}

EM_BOOL viewport_changed(int, const void*, void* data) {
    WebWindow* r = listening(data);
    if (!r) return EM_FALSE;
    web_replace_canvas(r);
    after_event(r);
    return EM_FALSE;
}

EM_BOOL resized(int type, const EmscriptenUiEvent* e, void* data) { return viewport_changed(type, e, data); }

EM_BOOL fullscreen_changed(int type, const EmscriptenFullscreenChangeEvent* e, void* data) {
    return viewport_changed(type, e, data);
}

EM_BOOL double_clicked(int, const EmscriptenMouseEvent*, void* data) {
    WebWindow* r = listening(data);
    if (!r || double_click_from_taps(r->last_touch_ms, emscripten_get_now())) return EM_FALSE;
    window_fullscreen_request(r->owner, false);
    after_event(r);
    return EM_TRUE;
}

EM_BOOL mouse_down(int, const EmscriptenMouseEvent*, void* data) {
    WebWindow* r = listening(data);
    if (!r) return EM_FALSE;
    web_audio_gesture();
    take_focus(r);
    after_event(r);
    return EM_FALSE;
}

// A tap is a key of its own, which the game resolves as the match stands.
void deliver_touch_result(WebWindow* r, TouchResult result) {
    if (result.outcome == TouchOutcome::Nothing) return;
    window_key_down(r->owner, result.outcome == TouchOutcome::Tap ? Key::Tap : result.key, false);
}

// NOTE: touch positions are CSS pixels; the canvas's CSS (touch-action: none)
// keeps the browser from scrolling or zooming under a swipe on it, since a
// listener on the document may not cancel touchstart or touchmove. Elsewhere the
// page zooms, and the page's controls keep their touches to themselves.
EM_BOOL touch_event(int type, const EmscriptenTouchEvent* e, void* data) {
    WebWindow* r = listening(data);
    if (!r) return EM_FALSE;
    r->last_touch_ms = emscripten_get_now();
    for (int i = 0; i < e->numTouches; i++) {
        const EmscriptenTouchPoint& p = e->touches[i];
        if (!p.isChanged) continue;
        const int32_t finger = static_cast<int32_t>(p.identifier);
        const double x = static_cast<double>(p.clientX), y = static_cast<double>(p.clientY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            take_focus(r);
            touch_began(&r->touch, finger, x, y, e->numTouches);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            deliver_touch_result(r, touch_moved(&r->touch, finger, x, y));
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
            web_audio_gesture();
            deliver_touch_result(r, touch_ended(&r->touch, finger, x, y));
        } else {
            touch_cancelled(&r->touch);
        }
    }
    after_event(r);
    // NOTE: not cancelled, not even a touchend: the browser refuses (with a console
    // error) to cancel one after the finger moved. The mouse events it makes of a
    // tap only make sound possible, as a click would.
    return EM_FALSE;
}

void listen(void* data) {
    const char* window_target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    const char* document_target = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_keydown_callback(window_target, data, EM_FALSE, data ? key_down : nullptr);
    emscripten_set_blur_callback(window_target, data, EM_FALSE, data ? focus_changed : nullptr);
    emscripten_set_focus_callback(window_target, data, EM_FALSE, data ? focus_changed : nullptr);
    emscripten_set_visibilitychange_callback(data, EM_FALSE, data ? visibility_changed : nullptr);
    emscripten_set_resize_callback(window_target, data, EM_FALSE, data ? resized : nullptr);
    emscripten_set_fullscreenchange_callback(document_target, data, EM_FALSE, data ? fullscreen_changed : nullptr);
    emscripten_set_dblclick_callback(canvas_target, data, EM_FALSE, data ? double_clicked : nullptr);
    emscripten_set_mousedown_callback(document_target, data, EM_FALSE, data ? mouse_down : nullptr);
    emscripten_set_touchstart_callback(document_target, data, EM_FALSE, data ? touch_event : nullptr);
    emscripten_set_touchmove_callback(document_target, data, EM_FALSE, data ? touch_event : nullptr);
    emscripten_set_touchend_callback(document_target, data, EM_FALSE, data ? touch_event : nullptr);
    emscripten_set_touchcancel_callback(document_target, data, EM_FALSE, data ? touch_event : nullptr);
}

void stop_listening(void) { listen(nullptr); }

}  // namespace

bool run_window_loop(GameWindow* w, WindowOwner* owner) {
    WebWindow* r = web_window_of(*w);
    if (!r) {
        window_loop_ended(owner, true);
        return true;
    }
    r->owner = owner;
    r->quit = false;
    r->loop_running = true;
    listen(r);
    // The window was shown (and took the focus) before there was an owner to tell;
    // its first frame follows at the next animation frame.
    window_focus(owner, web_window_active(*r));
    r->repaint = true;
    r->repaint_whole = true;
    after_event(r);
    return false;
}

void quit_window_loop(GameWindow* w) {
    if (WebWindow* r = web_window_of(*w)) r->quit = true;
}

// The page ends the game as closing a window would (to start it again on other pictures).
extern "C" EMSCRIPTEN_KEEPALIVE void web_end_game(void) {
    WebWindow* r = web_window();
    if (!r || !r->loop_running) return;
    window_close(r->owner);
    after_event(r);
}

// The page's button back to the first stage: R, as the keyboard's.
extern "C" EMSCRIPTEN_KEEPALIVE void web_press_r(void) {
    WebWindow* r = web_window();
    if (!r || !r->loop_running) return;
    window_key_down(r->owner, Key::R, false);
    after_event(r);
}

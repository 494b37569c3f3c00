// A window that exists only in memory, and a loop that the test runs event by
// event: like a browser's, run_window_loop returns at once and the handlers are
// called afterwards, each event followed by the paint asked for and, after a
// quit, by the loop's end.
#include "platform/window.h"
#include <cstdlib>
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/null/null_control.h"

namespace {

struct NullWindow {
    NullWindowState state;
    WindowOwner* owner;          // while the loop runs
    bool quit;                   // quit_window_loop was called
    bool repaint;                // window_paint is due after the event
    bool repaint_whole;
    uint32_t next_tick_ms;       // when the next tick falls due, on the null tick count
    int32_t windowed_width, windowed_height;
    int32_t screen_width, screen_height;  // the monitor, for fullscreen
    uint32_t* pixels;            // room for the larger of the two sizes
};

// The one window; only the test's calls and the game's reach it.
NullWindow* current = nullptr;
// What the last window was when it was destroyed.
NullWindowState destroyed = {};

NullWindow* record_of(const GameWindow& w) { return static_cast<NullWindow*>(w.backend); }

void expose(NullWindow* r) {
    r->repaint = true;
    r->repaint_whole = true;
}

// The end of an event: the loop's end after a quit, else the paint asked for.
void after_event(NullWindow* r) {
    if (!r->state.loop_running) return;
    WindowOwner* owner = r->owner;
    if (r->quit) {
        r->state.loop_running = false;
        r->state.loop_ended = true;
        r->owner = nullptr;
        window_loop_ended(owner, false);  // may destroy the window
        return;
    }
    if (r->repaint) {
        const bool whole = r->repaint_whole;
        r->repaint = false;
        r->repaint_whole = false;
        r->state.paints++;
        if (whole) r->state.whole_paints++;
        window_paint(owner, whole);
    }
}

// The window whose loop runs, or null when the test's event has nowhere to go.
NullWindow* running() { return current && current->state.loop_running ? current : nullptr; }

// The tick due by now, if any, and the next one a period later.
void deliver_tick_if_due(NullWindow* r) {
    const uint32_t now = tick_count_ms();
    if (r->state.timer_period_ms == 0 || static_cast<int32_t>(now - r->next_tick_ms) < 0) return;
    r->next_tick_ms = now + r->state.timer_period_ms;
    window_tick(r->owner);
    after_event(r);
}

}  // namespace

WindowFrame measure_window_frame(void) { return WindowFrame{ 0, 0, 0, 0 }; }

bool create_game_window(GameWindow* w, const WindowPlacement& p, int32_t min_width, int32_t min_height,
                        const char** reason) {
    w->native = nullptr;
    w->backend = nullptr;
    MonitorInfo monitor = {};
    if (!query_monitor_under_cursor(&monitor) || current) {
        *reason = current ? "the null platform has one window" : "no display";
        return false;
    }
    NullWindow* r = static_cast<NullWindow*>(calloc(1, sizeof(NullWindow)));
    const int64_t width = p.client_width > monitor.monitor.width ? p.client_width : monitor.monitor.width;
    const int64_t height = p.client_height > monitor.monitor.height ? p.client_height : monitor.monitor.height;
    uint32_t* pixels = static_cast<uint32_t*>(calloc(static_cast<size_t>(width * height), sizeof(uint32_t)));
    if (!r || !pixels || p.client_width <= 0 || p.client_height <= 0) {
        free(r);
        free(pixels);
        *reason = "out of memory for the window";
        return false;
    }
    destroyed = NullWindowState{};
    r->pixels = pixels;
    r->windowed_width = p.client_width;
    r->windowed_height = p.client_height;
    r->screen_width = monitor.monitor.width;
    r->screen_height = monitor.monitor.height;
    r->state.exists = true;
    r->state.client_width = p.client_width;
    r->state.client_height = p.client_height;
    r->state.min_width = min_width;
    r->state.min_height = min_height;
    current = r;
    w->native = r;
    w->backend = r;
    return true;
}

bool start_window_timer(GameWindow* w, uint32_t period_ms) {
    NullWindow* r = record_of(*w);
    if (!r || period_ms == 0) return false;
    r->state.timer_period_ms = period_ms;
    r->next_tick_ms = tick_count_ms() + period_ms;
    return true;
}

void pace_window_timer(GameWindow* w, uint32_t period_ms) {
    NullWindow* r = record_of(*w);
    if (!r || r->state.timer_period_ms == 0 || period_ms == 0) return;
    const uint32_t latest = tick_count_ms() + period_ms;
    if (static_cast<int32_t>(latest - r->next_tick_ms) < 0) r->next_tick_ms = latest;
    r->state.timer_period_ms = period_ms;
}

// A shown window takes the focus, as it does on a desktop.
void show_game_window(GameWindow* w) {
    NullWindow* r = record_of(*w);
    if (!r) return;
    r->state.shown = true;
    r->state.active = true;
}

bool window_is_active(const GameWindow& w) {
    const NullWindow* r = record_of(w);
    return r && r->state.active;
}

void request_repaint(GameWindow* w) {
    if (NullWindow* r = record_of(*w)) r->repaint = true;
}

void toggle_fullscreen(GameWindow* w) {
    NullWindow* r = record_of(*w);
    if (!r) return;
    r->state.fullscreen = !r->state.fullscreen;
    r->state.client_width = r->state.fullscreen ? r->screen_width : r->windowed_width;
    r->state.client_height = r->state.fullscreen ? r->screen_height : r->windowed_height;
    expose(r);
}

bool begin_window_frame(GameWindow* w, PixelView* client) {
    NullWindow* r = record_of(*w);
    if (!r) return false;
    *client = PixelView{ r->pixels, r->state.client_width, r->state.client_height, r->state.client_width };
    return true;
}

void end_window_frame(GameWindow* w, const Rect* rects, int32_t count) {
    NullWindow* r = record_of(*w);
    if (!r) return;
    r->state.presents++;
    Rect all = { 0, 0, 0, 0 };
    for (int32_t i = 0; i < count; i++) {
        const Rect& q = rects[i];
        if (q.left >= q.right || q.top >= q.bottom) continue;
        if (all.left >= all.right) {
            all = q;
            continue;
        }
        if (q.left < all.left) all.left = q.left;
        if (q.top < all.top) all.top = q.top;
        if (q.right > all.right) all.right = q.right;
        if (q.bottom > all.bottom) all.bottom = q.bottom;
    }
    r->state.last_present = all;
}

bool run_window_loop(GameWindow* w, WindowOwner* owner) {
    NullWindow* r = record_of(*w);
    if (!r) {
        window_loop_ended(owner, true);
        return true;
    }
    r->owner = owner;
    r->quit = false;
    r->state.loop_running = true;
    r->state.loop_ended = false;
    // The window was shown (and took the focus) before there was an owner to tell;
    // its first frame follows.
    window_focus(owner, r->state.active);
    expose(r);
    after_event(r);
    return false;
}

void quit_window_loop(GameWindow* w) {
    if (NullWindow* r = record_of(*w)) r->quit = true;
}

void destroy_game_window(GameWindow* w) {
    NullWindow* r = record_of(*w);
    if (r) {
        if (current == r) current = nullptr;
        destroyed = r->state;
        destroyed.exists = false;
        free(r->pixels);
        free(r);
    }
    w->native = nullptr;
    w->backend = nullptr;
}

NullWindowState null_window_state(void) { return current ? current->state : destroyed; }

PixelView null_window_pixels(void) {
    if (!current) return PixelView{ nullptr, 0, 0, 0 };
    return PixelView{ current->pixels, current->state.client_width, current->state.client_height,
                      current->state.client_width };
}

void null_pass_time(uint32_t ms) {
    for (uint32_t i = 0; i < ms; i++) {
        null_advance_clock(1);
        if (NullWindow* r = running()) deliver_tick_if_due(r);
    }
}

void null_key_down(Key key, bool repeat) {
    if (NullWindow* r = running()) {
        window_key_down(r->owner, key, repeat);
        after_event(r);
    }
}

void null_fullscreen_request(bool repeat) {
    if (NullWindow* r = running()) {
        window_fullscreen_request(r->owner, repeat);
        after_event(r);
    }
}

void null_focus(bool active) {
    NullWindow* r = running();
    if (!r || r->state.active == active) return;
    r->state.active = active;
    window_focus(r->owner, active);
    after_event(r);
}

void null_close_request(void) {
    if (NullWindow* r = running()) {
        window_close(r->owner);
        after_event(r);
    }
}

bool null_monitor_change(const MonitorInfo& monitor, WindowPlacement* placed) {
    NullWindow* r = running();
    if (!r) return false;
    const bool again = window_monitor_changed(r->owner, monitor, placed);
    after_event(r);
    return again;
}

void null_fail_event_queue(void) {
    NullWindow* r = running();
    if (!r) return;
    WindowOwner* owner = r->owner;
    r->state.loop_running = false;
    r->state.loop_ended = true;
    r->owner = nullptr;
    window_loop_ended(owner, true);
}

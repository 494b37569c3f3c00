// The canvas as the game's window: placed in the viewport as the desktop places its
// window, painted at the browser's animation frames, ticked by timeouts paced like
// the desktop's timer. run_window_loop returns at once: from then on the page's
// events and the timeouts call the game's handlers.
#include "platform/window.h"
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <cstdlib>
#include "platform/web/frame_rgba.h"
#include "platform/web/web_page.h"
#include "platform/web/web_window.h"

namespace {

WebWindow* current = nullptr;

WebWindow* record_of(const GameWindow& w) { return static_cast<WebWindow*>(w.backend); }

// Room for the client's pixels, twice over (the game's words and the canvas's
// bytes); it only grows, with the largest size the canvas has had.
bool make_room(WebWindow* r, int32_t width, int32_t height) {
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (needed <= r->room) return true;
    uint32_t* pixels = static_cast<uint32_t*>(calloc(needed, sizeof(uint32_t)));
    uint8_t* rgba = static_cast<uint8_t*>(calloc(needed, 4));
    if (!pixels || !rgba) {
        free(pixels);
        free(rgba);
        return false;
    }
    free(r->pixels);
    free(r->rgba);
    r->pixels = pixels;
    r->rgba = rgba;
    r->room = needed;
    return true;
}

CanvasPlacement placement_now(const WebWindow& r) {
    const double ratio = web_device_pixel_ratio();
    const int32_t vw = device_pixels(web_viewport_css_width(), ratio);
    const int32_t vh = device_pixels(web_viewport_css_height(), ratio);
    return place_canvas(r.layout_width, r.layout_height, vw, vh, web_is_fullscreen() != 0);
}

EM_BOOL animation_frame(double, void* data) {
    WebWindow* r = static_cast<WebWindow*>(data);
    r->frame_request = 0;
    if (!r->repaint || !r->loop_running) return EM_FALSE;
    const bool whole = r->repaint_whole;
    r->repaint = false;
    r->repaint_whole = false;
    window_paint(r->owner, whole);
    web_after_event(r);
    return EM_FALSE;
}

void schedule_tick(WebWindow* r);

void tick(void* data) {
    WebWindow* r = static_cast<WebWindow*>(data);
    r->tick_timeout = 0;
    if (!r->loop_running || r->period_ms == 0) return;
    // The next tick a period later, or a period from now when the page fell behind
    // (a busy machine, a hidden tab's slowed timers): ticks never pile up.
    const double now = emscripten_get_now();
    r->next_tick_ms += r->period_ms;
    if (r->next_tick_ms <= now) r->next_tick_ms = now + r->period_ms;
    schedule_tick(r);
    window_tick(r->owner);
    web_after_event(r);
}

void schedule_tick(WebWindow* r) {
    if (r->tick_timeout != 0) emscripten_clear_timeout(r->tick_timeout);
    const double wait = r->next_tick_ms - emscripten_get_now();
    r->tick_timeout = emscripten_set_timeout(tick, wait > 0 ? wait : 0, r);
}

}  // namespace

WebWindow* web_window(void) { return current; }

bool web_window_active(const WebWindow& r) { return r.shown && r.focused && !r.hidden; }

bool web_goats_may_run(const WebWindow& r) { return r.period_ms != 0 && r.period_ms == r.fastest_period_ms; }

void web_replace_canvas(WebWindow* r) {
    const CanvasPlacement p = placement_now(*r);
    const bool same = p.x == r->canvas.x && p.y == r->canvas.y && p.width == r->canvas.width &&
                      p.height == r->canvas.height;
    // NOTE: a canvas that cannot get the room keeps its old size and place; the
    // game goes on drawing into that.
    if (!same && !make_room(r, p.width, p.height)) return;
    r->canvas = p;
    // Placed again even where the device pixels stay: a zoom changes the CSS
    // pixels they are written in.
    if (r->shown) web_place_canvas(p.x, p.y, p.width, p.height);
    if (same) return;
    // A canvas given a new size has lost what it showed.
    r->repaint = true;
    r->repaint_whole = true;
}

void web_after_event(WebWindow* r) {
    if (!r->loop_running) return;
    if (r->quit) {
        WindowOwner* owner = r->owner;
        r->loop_running = false;
        r->owner = nullptr;
        web_stop_listening();
        window_loop_ended(owner, false);  // destroys the window
        web_show_ended();
        return;
    }
    if (r->repaint && r->frame_request == 0) r->frame_request = emscripten_request_animation_frame(animation_frame, r);
}

WindowFrame measure_window_frame(void) { return WindowFrame{ 0, 0, 0, 0 }; }

bool create_game_window(GameWindow* w, const WindowPlacement& p, int32_t min_width, int32_t min_height,
                        const char** reason) {
    w->native = nullptr;
    w->backend = nullptr;
    if (current) {
        *reason = "the page has one canvas";
        return false;
    }
    WebWindow* r = static_cast<WebWindow*>(calloc(1, sizeof(WebWindow)));
    if (!r || p.client_width <= 0 || p.client_height <= 0) {
        free(r);
        *reason = "out of memory for the canvas";
        return false;
    }
    // The placement was made in the viewport as it is now.
    const double ratio = web_device_pixel_ratio();
    const LayoutSize layout =
        layout_of_placement(p.client_width, p.client_height, min_width, min_height,
                            device_pixels(web_viewport_css_width(), ratio), device_pixels(web_viewport_css_height(), ratio));
    r->layout_width = layout.width;
    r->layout_height = layout.height;
    r->focused = true;  // a shown window takes the focus, as on a desktop
    r->hidden = web_page_hidden() != 0;
    r->canvas = placement_now(*r);
    if (!make_room(r, r->canvas.width, r->canvas.height)) {
        free(r);
        *reason = "out of memory for the canvas";
        return false;
    }
    current = r;
    w->native = r;
    w->backend = r;
    return true;
}

bool start_window_timer(GameWindow* w, uint32_t period_ms) {
    WebWindow* r = record_of(*w);
    if (!r || period_ms == 0) return false;
    r->period_ms = period_ms;
    r->fastest_period_ms = period_ms;
    r->next_tick_ms = emscripten_get_now() + period_ms;
    schedule_tick(r);
    return true;
}

void pace_window_timer(GameWindow* w, uint32_t period_ms) {
    WebWindow* r = record_of(*w);
    if (!r || r->period_ms == 0 || period_ms == 0) return;
    r->period_ms = period_ms;
    const double latest = emscripten_get_now() + period_ms;
    if (latest < r->next_tick_ms) {
        r->next_tick_ms = latest;
        schedule_tick(r);
    }
}

void show_game_window(GameWindow* w) {
    WebWindow* r = record_of(*w);
    if (!r) return;
    r->shown = true;
    web_place_canvas(r->canvas.x, r->canvas.y, r->canvas.width, r->canvas.height);
}

bool window_is_active(const GameWindow& w) {
    const WebWindow* r = record_of(w);
    return r && web_window_active(*r);
}

void request_repaint(GameWindow* w) {
    if (WebWindow* r = record_of(*w)) r->repaint = true;
}

void toggle_fullscreen(GameWindow* w) {
    // NOTE: the browser honours the request only inside the key press or click
    // that asked for it, so it goes out at once; the viewport's change places the canvas.
    if (record_of(*w)) web_request_fullscreen(web_is_fullscreen() ? 0 : 1);
}

bool begin_window_frame(GameWindow* w, PixelView* client) {
    WebWindow* r = record_of(*w);
    if (!r || r->canvas.width <= 0 || r->canvas.height <= 0) return false;
    *client = PixelView{ r->pixels, r->canvas.width, r->canvas.height, r->canvas.width };
    return true;
}

void end_window_frame(GameWindow* w, const Rect* rects, int32_t count) {
    WebWindow* r = record_of(*w);
    if (!r) return;
    const PixelView frame = { r->pixels, r->canvas.width, r->canvas.height, r->canvas.width };
    // Rects are four int32 fields in a row, as the page's script reads them.
    static_assert(sizeof(Rect) == 4 * sizeof(int32_t), "Rect is read as four int32 values");
    int32_t shown = 0;
    for (int32_t i = 0; i < count; i++)
        if (convert_rect_to_rgba(frame, rects[i], r->rgba)) shown++;
    if (shown > 0) web_present(r->rgba, frame.width, frame.height, &rects[0].left, count);
}

bool run_window_loop(GameWindow* w, WindowOwner* owner) {
    WebWindow* r = record_of(*w);
    if (!r) {
        window_loop_ended(owner, true);
        return true;
    }
    r->owner = owner;
    r->quit = false;
    r->loop_running = true;
    web_listen_to_page(r);
    // The window was shown (and took the focus) before there was an owner to tell;
    // its first frame follows at the next animation frame.
    window_focus(owner, web_window_active(*r));
    r->repaint = true;
    r->repaint_whole = true;
    web_after_event(r);
    return false;
}

void quit_window_loop(GameWindow* w) {
    if (WebWindow* r = record_of(*w)) r->quit = true;
}

void destroy_game_window(GameWindow* w) {
    WebWindow* r = record_of(*w);
    if (r) {
        if (r->tick_timeout != 0) emscripten_clear_timeout(r->tick_timeout);
        if (r->frame_request != 0) emscripten_cancel_animation_frame(r->frame_request);
        if (r->loop_running) web_stop_listening();
        web_hide_canvas();
        if (current == r) current = nullptr;
        free(r->pixels);
        free(r->rgba);
        free(r);
    }
    w->native = nullptr;
    w->backend = nullptr;
}

// The canvas as the game's window: placed in the viewport where the game places
// its window, the layout shrunk into it when larger, its frame put on the canvas
// rectangle by rectangle. The tick's period is kept here for the loop
// (events_web.cpp), which calls the game's handlers from the page's events.
#include "platform/window.h"
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <cstdlib>
#include "platform/web/frame_rgba.h"
#include "platform/web/frame_shrink.h"
#include "platform/web/web_page.h"
#include "platform/web/web_window.h"

namespace {

WebWindow* current = nullptr;

// Grows *block to room for needed bytes; it only grows, with the largest size
// the canvas has had. False (the old block kept) when the memory is refused.
bool grow(void** block, size_t* room, size_t needed) {
    if (needed <= *room) return true;
    void* bigger = calloc(needed, 1);
    if (!bigger) return false;
    free(*block);
    *block = bigger;
    *room = needed;
    return true;
}

// Room for the frame the game draws, the canvas's bytes and, when the frame is
// shrunk, the shrink's tables and pixels.
bool make_room(WebWindow* r, const CanvasPlacement& c) {
    const size_t frame = static_cast<size_t>(c.client_width) * static_cast<size_t>(c.client_height);
    const size_t canvas = static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
    void* pixels = r->pixels;
    void* rgba = r->rgba;
    const bool room = grow(&pixels, &r->pixels_room, frame * sizeof(uint32_t)) && grow(&rgba, &r->rgba_room, canvas * 4) &&
                      (!canvas_shrinks(c) || grow(&r->shrink_memory, &r->shrink_room,
                                                  frame_shrink_bytes(c.client_width, c.client_height, c.width, c.height)));
    r->pixels = static_cast<uint32_t*>(pixels);
    r->rgba = static_cast<uint8_t*>(rgba);
    return room;
}

CanvasPlacement placement_now(const WebWindow& r) {
    // In fullscreen the page's controls are hidden: the work area is the viewport.
    const ScreenRect& view = r.monitor.work_area;
    return place_canvas(r.placed, view.width, view.height, web_is_fullscreen() != 0);
}

// The canvas placed as r->canvas says, its shrink set up for its sizes.
void use_canvas(WebWindow* r, const CanvasPlacement& c) {
    r->canvas = c;
    if (canvas_shrinks(c))
        start_frame_shrink(&r->shrink, r->shrink_memory, c.client_width, c.client_height, c.width, c.height);
}

}  // namespace

WebWindow* web_window(void) { return current; }

bool web_window_active(const WebWindow& r) { return r.shown && r.focused && !r.hidden; }

void web_replace_canvas(WebWindow* r) {
    const MonitorInfo m = web_monitor_now();
    if (m.work_area.width <= 0 || m.work_area.height <= 0) return;
    WindowPlacement placed;
    if (window_monitor_changed(r->owner, m, &placed)) {
        r->start_again = true;
        r->quit = true;
        return;
    }
    r->monitor = m;
    r->placed = placed;
    const CanvasPlacement p = placement_now(*r);
    const CanvasPlacement& was = r->canvas;
    const bool same = p.x == was.x && p.y == was.y && p.width == was.width && p.height == was.height &&
                      p.client_width == was.client_width && p.client_height == was.client_height;
    // NOTE: a canvas that cannot get the room keeps its old size and place; the
    // game goes on drawing into that.
    if (!same && !make_room(r, p)) return;
    if (!same) use_canvas(r, p);
    // Placed again even where nothing changed: a zoom changes the device pixels
    // each CSS pixel is drawn with.
    if (r->shown) web_place_canvas(p.x, p.y, p.width, p.height);
    if (same) return;
    // A canvas given a new size has lost what it showed.
    r->repaint = true;
    r->repaint_whole = true;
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
    (void)min_width;
    (void)min_height;
    // The placement was made in the viewport as it is now.
    r->monitor = web_monitor_now();
    r->placed = p;
    r->focused = true;  // a shown window takes the focus, as on a desktop
    r->hidden = web_page_hidden() != 0;
    const CanvasPlacement c = placement_now(*r);
    if (!make_room(r, c)) {
        free(r->pixels);
        free(r->rgba);
        free(r->shrink_memory);
        free(r);
        *reason = "out of memory for the canvas";
        return false;
    }
    use_canvas(r, c);
    current = r;
    w->native = r;
    w->backend = r;
    return true;
}

bool start_window_timer(GameWindow* w, uint32_t period_ms) {
    WebWindow* r = web_window_of(*w);
    if (!r || period_ms == 0) return false;
    r->period_ms = period_ms;
    r->next_tick_ms = emscripten_get_now() + period_ms;
    return true;
}

void pace_window_timer(GameWindow* w, uint32_t period_ms) {
    WebWindow* r = web_window_of(*w);
    if (!r || r->period_ms == 0 || period_ms == 0) return;
    r->period_ms = period_ms;
    // A shorter period brings the next tick nearer; a longer one lets the tick
    // already due come first.
    const double latest = emscripten_get_now() + period_ms;
    if (latest < r->next_tick_ms) r->next_tick_ms = latest;
}

void show_game_window(GameWindow* w) {
    WebWindow* r = web_window_of(*w);
    if (!r) return;
    r->shown = true;
    web_place_canvas(r->canvas.x, r->canvas.y, r->canvas.width, r->canvas.height);
}

bool window_is_active(const GameWindow& w) {
    const WebWindow* r = web_window_of(w);
    return r && web_window_active(*r);
}

void request_repaint(GameWindow* w) {
    if (WebWindow* r = web_window_of(*w)) r->repaint = true;
}

void toggle_fullscreen(GameWindow* w) {
    // NOTE: the browser honours the request only inside the key press or click
    // that asked for it, so it goes out at once; the viewport's change places the canvas.
    if (web_window_of(*w)) web_request_fullscreen(web_is_fullscreen() ? 0 : 1);
}

bool begin_window_frame(GameWindow* w, PixelView* client) {
    WebWindow* r = web_window_of(*w);
    if (!r || r->canvas.client_width <= 0 || r->canvas.client_height <= 0) return false;
    *client = PixelView{ r->pixels, r->canvas.client_width, r->canvas.client_height, r->canvas.client_width };
    return true;
}

void end_window_frame(GameWindow* w, const Rect* rects, int32_t count) {
    WebWindow* r = web_window_of(*w);
    if (!r) return;
    const CanvasPlacement& c = r->canvas;
    const PixelView frame = { r->pixels, c.client_width, c.client_height, c.client_width };
    // Rects are four int32 fields in a row, as the page's script reads them.
    static_assert(sizeof(Rect) == 4 * sizeof(int32_t), "Rect is read as four int32 values");
    if (!canvas_shrinks(c)) {
        int32_t shown = 0;
        for (int32_t i = 0; i < count; i++)
            if (convert_rect_to_rgba(frame, rects[i], r->rgba)) shown++;
        if (shown > 0) web_present(r->rgba, frame.width, frame.height, &rects[0].left, count);
        return;
    }
    // The canvas rows under each rectangle, averaged again and shown one band at a time.
    for (int32_t i = 0; i < count; i++) {
        const Rect band = shrink_frame_rect(&r->shrink, frame, rects[i]);
        if (convert_rect_to_rgba(r->shrink.shrunk, band, r->rgba))
            web_present(r->rgba, c.width, c.height, &band.left, 1);
    }
}

void destroy_game_window(GameWindow* w) {
    WebWindow* r = web_window_of(*w);
    if (r) {
        // NOTE: the page's listeners go at the loop's end, which comes first;
        // any still there would return at once, its window no longer web_window().
        if (r->tick_timeout != 0) emscripten_clear_timeout(r->tick_timeout);
        if (r->frame_request != 0) emscripten_cancel_animation_frame(r->frame_request);
        web_hide_canvas();
        if (current == r) current = nullptr;
        free(r->pixels);
        free(r->rgba);
        free(r->shrink_memory);
        free(r);
    }
    w->native = nullptr;
    w->backend = nullptr;
}

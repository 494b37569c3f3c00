// The window's loop over SDL's event queue: it hands out the ticks when due,
// translates keys into the game's terms and calls the program's handlers, paints
// once the input already waiting has been handled, and sleeps in between.
#include <algorithm>
#include "platform/process.h"
#include "platform/sdl2/keys_sdl.h"
#include "platform/sdl2/x11_errors_sdl.h"
#include "platform/sdl2/sdl_window.h"

namespace {

// A flood of events still lets a due tick through after this many.
constexpr uint32_t events_before_due_tick = 64;
// The longest sleep even when the next tick is further off: SDL keeps some things
// for its next look at the queue (a quit asked for by a signal just before the
// sleep began, a focus change it holds back), and they must not wait long.
constexpr uint64_t longest_sleep_ms = 250;
// Other video drivers are polled, as often as the game's fastest tick.
constexpr uint64_t polled_sleep_ms = 10;

bool tick_due(const SdlWindow* s, uint64_t now) { return s->tick_period_ms != 0 && now >= s->next_tick_ms; }

// NOTE: the loop never waits inside SDL. While SDL waits, every event it queues
// (a key, even from this thread) also sends an X event to the window over a
// second connection to wake the wait, and the X server may take that one after
// Esc destroyed the window: Xlib then ends the process with exit code 1. So it
// sleeps on the X connection itself (or the Wayland one), until input comes or
// the next tick falls due.
// True when SDL should look for new events: after input, and at least every
// longest_sleep_ms; a sleep that only ran out brought none.
bool sleep_until_input_or_tick(SdlWindow* s, uint64_t looked_at_ms) {
    const uint64_t now = SDL_GetTicks64();
    uint64_t sleep_ms = longest_sleep_ms;
    if (s->tick_period_ms != 0) sleep_ms = std::min(sleep_ms, s->next_tick_ms > now ? s->next_tick_ms - now : 0);
    bool woken = true;
    if (sleep_ms == 0) {
        woken = false;
    } else if (!x11_wait_for_input(s->window, static_cast<int32_t>(sleep_ms), &woken) &&
               !wayland_wait_for_input(s->window, static_cast<int32_t>(sleep_ms), &woken)) {
        SDL_Delay(static_cast<uint32_t>(std::min(sleep_ms, polled_sleep_ms)));
        return true;
    }
    return woken || SDL_GetTicks64() - looked_at_ms >= longest_sleep_ms;
}

// The next tick a period later, or a period from now when the loop fell behind,
// so that a slow frame never piles up ticks.
void advance_tick(SdlWindow* s, uint64_t now) {
    s->next_tick_ms += s->tick_period_ms;
    if (s->next_tick_ms <= now) s->next_tick_ms = now + s->tick_period_ms;
}

void repaint_whole(SdlWindow* s) {
    s->repaint = true;
    s->repaint_whole = true;
    s->size_unsure = true;
}

void key_down(SdlWindow* s, WindowOwner* owner, const SDL_KeyboardEvent& key) {
    if (x11_key_marked(s->window, &s->held_before_focus, key.keysym.sym, false)) return;
    const bool repeat = key.repeat != 0;
    if (is_fullscreen_toggle(key.keysym.sym, key.keysym.mod)) {
        window_fullscreen_request(owner, repeat);
    } else if (key_reaches_game(key.keysym.mod)) {
        window_key_down(owner, key_from_sdl(key.keysym.sym), repeat);
    }
}

void key_up(SdlWindow* s, const SDL_KeyboardEvent& key) {
    x11_key_marked(s->window, &s->held_before_focus, key.keysym.sym, true);
}

void window_event(SdlWindow* s, WindowOwner* owner, const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: window_focus(owner, true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: window_focus(owner, false); break;
    case SDL_WINDOWEVENT_CLOSE: window_close(owner); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        repaint_whole(s);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: repaint_whole(s); break;
    default: break;
    }
    // Decorations that SDL redrew for the change (a title bar gone inactive) take
    // effect with the window's surface.
    if (s->through_wayland) wayland_commit_window(s->window);
}

void dispatch(SdlWindow* s, WindowOwner* owner, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: window_close(owner); break;
    case SDL_KEYDOWN: key_down(s, owner, e.key); break;
    case SDL_KEYUP: key_up(s, e.key); break;
    case SDL_WINDOWEVENT: window_event(s, owner, e.window); break;
    default: break;
    }
}

// The loop itself, until quit_window_loop; false when the event queue failed.
bool run_loop(SdlWindow* s, WindowOwner* owner) {
    s->quit = false;
    SDL_Event e;
    bool look = true;
    uint64_t looked_at_ms = 0;
    // The shown window gets its first frame at once, before the events that
    // showing it queued are read (they only ask for the same paint again).
    s->repaint = false;
    s->repaint_whole = false;
    window_paint(owner, true);
    while (!s->quit) {
        if (look) {
            SDL_PumpEvents();
            // SDL takes a compositor gone for a request to quit; the game ends
            // as for any other failed connection.
            if (wayland_connection_lost(s->window)) return false;
            show_waiting_frame(s);
            // A window vanished under a request: the game's own may have changed
            // with it, and its size is asked again at the next paint. (What it
            // showed, if lost, comes back with the expose when it is mapped again;
            // a repaint here would only meet the same error again.)
            if (x11_take_survived_errors() > 0) s->size_unsure = true;
            // A window destroyed by another client ends the game as closing it does.
            if (s->destroyed_elsewhere) window_close(owner);
            looked_at_ms = SDL_GetTicks64();
            // A key held before the focus counts again once it has been let go.
            x11_unmark_released(s->window, &s->held_before_focus);
            // A signal to end the process (which also breaks the sleep) closes the game.
            if (termination_requested()) window_close(owner);
        }
        // Events that came before the tick fell due go first, as they would in a queue.
        for (uint32_t handled = 0; !s->quit; handled++) {
            if (handled >= events_before_due_tick && tick_due(s, SDL_GetTicks64())) break;
            const int got = SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            if (got < 0) return false;  // a queue that has failed and refuses even a look
            if (got == 0) break;
            dispatch(s, owner, e);
        }
        const uint64_t now = SDL_GetTicks64();
        if (!s->quit && tick_due(s, now)) {
            advance_tick(s, now);
            window_tick(owner);
        }
        if (s->quit) break;
        const int waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (waiting < 0) return false;
        look = true;
        if (waiting > 0) continue;
        // Like a paint request, a repaint waits until the queue is empty, and so
        // does a fullscreen switch, so that the requests queued meanwhile merge.
        carry_out_fullscreen(s);
        if (s->repaint) {
            const bool whole = s->repaint_whole;
            s->repaint = false;
            s->repaint_whole = false;
            window_paint(owner, whole);
        }
        // A paint that asked for another (more of a huge window to present) only looks at the input first.
        if (!s->quit && !s->repaint) look = sleep_until_input_or_tick(s, looked_at_ms);
    }
    return true;
}

}  // namespace

bool run_window_loop(GameWindow* w, WindowOwner* owner) {
    SdlWindow* s = sdl_record(*w);
    const bool ran = s && run_loop(s, owner);
    // NOTE: the owner's tear-down destroys the window: nothing of it is touched after.
    window_loop_ended(owner, !ran);
    return true;
}

void quit_window_loop(GameWindow* w) {
    if (SdlWindow* s = sdl_record(*w)) s->quit = true;
}

void request_repaint(GameWindow* w) {
    if (SdlWindow* s = sdl_record(*w)) s->repaint = true;
}

// The window's loop over SDL's event queue, polled: it hands out the ticks when
// due, translates keys into the game's terms and calls the program's handlers,
// and paints once the input already waiting has been handled.
#include "platform/sdl2/keys_sdl.h"
#include "platform/sdl2/sdl_window.h"

namespace {

// A flood of events still lets a due tick through after this many.
constexpr uint32_t events_before_due_tick = 64;

enum class Next { Event, Tick, Failed };

// NOTE: the loop never waits inside SDL. While SDL waits, every event it queues
// (a key, even from this thread) also sends an X event to the window over a
// second connection to wake the wait, and the X server may take that one after
// Esc destroyed the window: Xlib then ends the process with exit code 1. So it
// polls, and sleeps until the next tick when nothing is waiting; that is
// no later for the game, whose steps only run on ticks.
// Waits for the next event (into *e) or the next due tick.
Next wait_next(SdlWindow* s, SDL_Event* e) {
    for (;;) {
        const uint64_t now = SDL_GetTicks64();
        const bool due = s->tick_period_ms != 0 && now >= s->next_tick_ms;
        // Events that came before the tick fell due go first, as they would in a queue.
        if (!due || s->events_since_tick < events_before_due_tick) {
            if (SDL_PollEvent(e) == 1) {
                s->events_since_tick++;
                return Next::Event;
            }
            // None waiting, or a queue that has failed and refuses even a look.
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) < 0) return Next::Failed;
        }
        if (due) {
            // The next tick a period later, or a period from now when the loop
            // fell behind, so that a slow frame never piles up ticks.
            s->next_tick_ms += s->tick_period_ms;
            if (s->next_tick_ms <= now) s->next_tick_ms = now + s->tick_period_ms;
            s->events_since_tick = 0;
            return Next::Tick;
        }
        SDL_Delay(s->tick_period_ms != 0 ? static_cast<uint32_t>(s->next_tick_ms - now) : 10u);
    }
}

bool events_pending(void) {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void repaint_whole(SdlWindow* s) {
    s->repaint = true;
    s->repaint_whole = true;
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

}  // namespace

bool run_window_loop(GameWindow* w, WindowOwner* owner) {
    SdlWindow* s = sdl_record(*w);
    if (!s) return false;
    s->quit = false;
    SDL_Event e;
    while (!s->quit) {
        const Next next = wait_next(s, &e);
        if (next == Next::Failed) return false;
        if (next == Next::Tick) {
            x11_unmark_released(s->window, &s->held_before_focus);
            window_tick(owner);
        } else {
            dispatch(s, owner, e);
        }
        // Like a paint request, a repaint waits until the queue is empty.
        if (!s->quit && s->repaint && !events_pending()) {
            const bool whole = s->repaint_whole;
            s->repaint = false;
            s->repaint_whole = false;
            window_paint(owner, whole);
        }
    }
    return true;
}

void quit_window_loop(GameWindow* w) {
    if (SdlWindow* s = sdl_record(*w)) s->quit = true;
}

void request_repaint(GameWindow* w) {
    if (SdlWindow* s = sdl_record(*w)) s->repaint = true;
}

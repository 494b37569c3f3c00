// A window run by the Windows backend alone, for the window tests under Wine: it
// prints what reaches the program (keys, focus, paints, fullscreen requests) and
// fills its client with a colour that tells its state. Esc or closing ends it.
#include <cstdio>
#include <cstdlib>
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"

struct WindowOwner {
    GameWindow window;
    int32_t ticks;
    int32_t keys;
    bool active;
    bool failed;  // the loop ended because the event queue failed
};

static void say(const char* format, int a, int b) {
    printf(format, a, b);
    printf("\n");
    fflush(stdout);
}

void window_tick(WindowOwner* o) {
    // Every 50th tick shows up as a small square moving along the top row:
    // a partial present of only what changed.
    if (++o->ticks % 50 != 0) return;
    request_repaint(&o->window);
}

void window_key_down(WindowOwner* o, Key key, bool repeat) {
    say("key %d %d", static_cast<int>(key), repeat ? 1 : 0);
    o->keys++;
    if (key == Key::Escape) quit_window_loop(&o->window);
    request_repaint(&o->window);
}

void window_fullscreen_request(WindowOwner* o, bool repeat) {
    say("fullscreen %d %d", repeat ? 1 : 0, 0);
    if (!repeat) toggle_fullscreen(&o->window);
}

void window_focus(WindowOwner* o, bool active) {
    o->active = active;
    say("focus %d %d", active ? 1 : 0, window_is_active(o->window) ? 1 : 0);
}

void window_paint(WindowOwner* o, bool whole) {
    PixelView v;
    if (!begin_window_frame(&o->window, &v)) return;
    // Green while active, grey when not; a band of blue per key pressed.
    const uint32_t background = o->active ? 0x0020A040u : 0x00808080u;
    for (int32_t y = 0; y < v.height; y++)
        for (int32_t x = 0; x < v.width; x++)
            v.pixels[y * v.stride + x] = (x / 10 < o->keys) ? 0x000000FFu : background;
    const Rect all = { 0, 0, v.width, v.height };
    end_window_frame(&o->window, &all, 1);
    say("paint %d %d", v.width, v.height);
    say("whole %d %d", whole ? 1 : 0, 0);
}

void window_close(WindowOwner* o) {
    say("close %d %d", 0, 0);
    quit_window_loop(&o->window);
}

// The probe tears down after run_window_loop returns (destroying the window twice,
// to show that a repeat is safe): the end only says whether the loop failed.
void window_loop_ended(WindowOwner* o, bool failed) { o->failed = failed; }

int main(int argc, char** argv) {
    char start_reason[256] = "";
    if (!start_platform(start_reason, sizeof start_reason)) {
        fprintf(stderr, "wimbo-window-probe: %s\n", start_reason);
        return 1;
    }
    const int32_t cw = argc > 2 ? atoi(argv[1]) : 640;
    const int32_t ch = argc > 2 ? atoi(argv[2]) : 400;
    MonitorInfo m;
    if (!query_monitor_under_cursor(&m)) return 1;
    const WindowFrame f = measure_window_frame();
    WindowPlacement p;
    p.client_width = cw;
    p.client_height = ch;
    p.outer_width = cw + f.left + f.right;
    p.outer_height = ch + f.top + f.bottom;
    p.x = m.work_area.x + (m.work_area.width - p.outer_width) / 2;
    p.y = m.work_area.y + (m.work_area.height - p.outer_height) / 2;
    say("monitor %d %d", m.monitor.width, m.monitor.height);
    say("frame %d %d", f.left + f.right, f.top + f.bottom);
    WindowOwner owner = {};
    const char* reason = "";
    if (!create_game_window(&owner.window, p, 320, 200, &reason) || !start_window_timer(&owner.window, 10)) {
        fprintf(stderr, "wimbo-window-probe: %s\n", reason);
        return 1;
    }
    show_game_window(&owner.window);
    const bool ok = run_window_loop(&owner.window, &owner) && !owner.failed;
    say("ticks %d %d", owner.ticks > 0 ? 1 : 0, 0);
    destroy_game_window(&owner.window);
    destroy_game_window(&owner.window);
    stop_platform();
    return ok ? 0 : 1;
}

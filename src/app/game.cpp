// Start-up, the event loop and tear-down of the game. Everything runs on this
// one thread; only the sound device and the timer have threads of their own,
// and they touch nothing but their own records.
#include "app/game.h"
#include <cstdio>
#include <cstdlib>
#include "core/match_rules.h"
#include "input/controls.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "render/scenery.h"
#include "render/screen.h"
#include "sound/sound.h"

constexpr uint32_t tick_period_ms = 10;

// Where an installed game finds its pictures when none lie beside it, relative
// to the executable's folder; the build sets it from its install layout.
#ifndef WIMBO_INSTALLED_PICTURES
#define WIMBO_INSTALLED_PICTURES "../share/wimbo-dash/images"
#endif

// Everything the game mode owns between start-up and tear-down.
struct Game {
    Arena* arena;
    Match* match;
    SoundPlayer sound;
    Scenery scenery;
    ScreenBuffer screen;
    JoystickState joystick;
    GameWindow window;
    bool needs_paint;
};

static MatchOutputs outputs(Game& g) { return MatchOutputs{ &g.scenery, &g.sound }; }
static double now_ms(const Game& g) { return time_now_ms(*g.match, read_counter()); }

static bool create_surfaces(Game& g) {
    const Arena& a = *g.arena;
    size_t pixels = static_cast<size_t>(a.height + 1) * static_cast<size_t>(a.stride);
    g.scenery.image.pixels = static_cast<uint32_t*>(calloc(pixels, sizeof(uint32_t)));
    return g.scenery.image.pixels && create_screen_buffer(&g.screen, a);
}

static void release_resources(Game& g) {
    release_pictures(&g.scenery);
    free_screen_buffer(&g.screen);
    free(g.scenery.image.pixels);
    g.scenery.image.pixels = nullptr;
}

static void paint(Game& g) {
    g.needs_paint = false;
    PixelView client;
    if (!begin_window_frame(&g.window, &client)) return;
    compose_screen(*g.arena, *g.match, g.scenery, &g.screen);
    present_screen(g.screen, client);
    end_window_frame(&g.window);
}

static void on_tick(Game& g) {
    if (!window_is_active(g.window)) return;  // nothing runs behind another window
    uint32_t state = g.match->state;
    on_timer_input(*g.arena, *g.match, outputs(g), g.joystick, tick_count_ms(), now_ms(g));
    if (on_timer_clock(*g.arena, *g.match, outputs(g), state, now_ms(g))) g.needs_paint = true;
}

// Handles one event; false when the window is to close.
static bool dispatch(Game& g, const WindowEvent& e) {
    switch (e.kind) {
    case WindowEventKind::Tick: on_tick(g); break;
    case WindowEventKind::KeyDown: {
        if (is_fullscreen_toggle(e.key_code, e.modifiers)) {
            if (!e.repeat) toggle_fullscreen(&g.window);
            g.needs_paint = true;
            break;
        }
        if (!key_reaches_game(e.modifiers)) break;
        InputEffect fx = on_key_down(*g.arena, *g.match, outputs(g), key_from_sdl(e.key_code), e.repeat, now_ms(g));
        if (fx.quit) return false;
        if (fx.repaint) g.needs_paint = true;
        break;
    }
    case WindowEventKind::FocusGained:
    case WindowEventKind::FocusLost: {
        bool gained = e.kind == WindowEventKind::FocusGained;
        on_activate(*g.match, outputs(g), g.joystick, gained, tick_count_ms());
        g.needs_paint = true;
        break;
    }
    case WindowEventKind::Repaint: g.needs_paint = true; break;
    case WindowEventKind::Close: return false;
    case WindowEventKind::Other: break;
    }
    return true;
}

// The event loop; returns the exit code.
static int run_loop(Game& g) {
    WindowEvent e;
    for (;;) {
        if (!wait_window_event(&g.window, &e)) {
            fprintf(stderr, "wimbo-dash: the window's event queue failed\n");
            return 1;
        }
        if (!dispatch(g, e)) return 0;
        // Like a paint request, a repaint waits until the queue is empty.
        if (g.needs_paint && !window_events_pending()) paint(g);
    }
}

static bool start_window(Game& g, const MonitorInfo& monitor) {
    const ScreenRect& work = monitor.work_area;
    WindowFrame frame = measure_window_frame();
    WindowPlacement p = place_window(g.arena->client_width, g.arena->client_height, frame, work.x, work.y,
                                     work.width, work.height);
    p.x += frame.left;  // the window is placed by its client area
    p.y += frame.top;
    const char* reason = "";
    if (!create_game_window(&g.window, p, &reason)) {
        fprintf(stderr, "wimbo-dash: the window was refused: %s\n", reason);
        return false;
    }
    return true;
}

int run_game(Arena& arena, Match& match, SoundBank* bank, const MonitorInfo& monitor) {
    Game g{};
    g.arena = &arena;
    g.match = &match;

    init_step_clock(match, counter_frequency());
    seed_rng(match, static_cast<uint32_t>(read_counter()));
    synthesize_sound_bank(bank);
    g.sound.bank = bank;
    open_audio_device(&g.sound);  // refused: the game plays silently

    int code = 1;
    if (!start_window(g, monitor)) {
        // nothing else to release
    } else if (!create_surfaces(g)) {
        fprintf(stderr, "wimbo-dash: not enough memory for the window's images\n");
    } else {
        char folder[picture_path_capacity];
        if (find_pictures_folder(folder, sizeof folder, WIMBO_INSTALLED_PICTURES)) scan_pictures(&g.scenery.catalogue, folder);
        restart_run(arena, match, outputs(g));
        stop_sound(&g.sound);
        if (!start_window_timer(&g.window, tick_period_ms)) {
            fprintf(stderr, "wimbo-dash: the 10 ms timer was refused\n");
        } else {
            show_game_window(&g.window);
            g.needs_paint = true;
            code = run_loop(g);
        }
    }
    stop_sound(&g.sound);
    destroy_game_window(&g.window);
    release_resources(g);
    close_audio_device(g.sound.device);
    g.sound.device = 0;
    return code;
}

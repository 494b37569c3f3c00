// Start-up, the window's handlers and tear-down of the game. Everything runs on
// the window's thread; only the sound output plays on by itself.
#include "app/game.h"
#include <cstdio>
#include <cstdlib>
#include "app/match_effects.h"
#include "app/window_placement.h"
#include "core/match_rules.h"
#include "input/controls.h"
#include "platform/audio.h"
#include "platform/clock.h"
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

// Everything the game mode owns between start-up and tear-down: the program
// behind the window.
struct WindowOwner {
    Arena* arena;
    Match* match;
    MatchEvents events;
    SoundPlayer sound;
    Scenery scenery;
    ScreenBuffer screen;
    JoystickState joystick;
    GameWindow window;
    int exit_code;
};

using Game = WindowOwner;

static double now_ms(const Game& g) { return time_now_ms(*g.match, read_counter()); }

static void apply_events(Game& g) { apply_match_events(*g.arena, *g.match, &g.events, &g.scenery, &g.sound); }

static bool create_surfaces(Game& g) {
    g.scenery.image.pixels = static_cast<uint32_t*>(calloc(arena_cells(*g.arena), sizeof(uint32_t)));
    return g.scenery.image.pixels && create_screen_buffer(&g.screen, *g.arena);
}

static void release_resources(Game& g) {
    release_pictures(&g.scenery);
    free_screen_buffer(&g.screen);
    free(g.scenery.image.pixels);
    g.scenery.image.pixels = nullptr;
}

void window_paint(WindowOwner* g, bool) {
    PixelView client;
    if (!begin_window_frame(&g->window, &client)) return;
    compose_screen(*g->arena, *g->match, g->scenery, &g->screen);
    present_screen(g->screen, client);
    // The whole layout is recomposed each time, so the whole client is shown.
    const Rect whole = { 0, 0, client.width, client.height };
    end_window_frame(&g->window, &whole, 1);
}

void window_tick(WindowOwner* g) {
    if (!window_is_active(g->window)) return;  // nothing runs behind another window
    const uint32_t state = g->match->state;
    on_timer_input(*g->arena, *g->match, &g->events, g->joystick, tick_count_ms(), now_ms(*g));
    apply_events(*g);
    const bool changed = on_timer_clock(*g->arena, *g->match, &g->events, state, now_ms(*g));
    apply_events(*g);
    if (changed) request_repaint(&g->window);
}

void window_key_down(WindowOwner* g, Key key, bool repeat) {
    const InputEffect fx = on_key_down(*g->arena, *g->match, &g->events, key, repeat, now_ms(*g));
    apply_events(*g);
    if (fx.quit) {
        g->exit_code = 0;
        quit_window_loop(&g->window);
    } else if (fx.repaint) {
        request_repaint(&g->window);
    }
}

void window_fullscreen_request(WindowOwner* g, bool repeat) {
    if (!repeat) toggle_fullscreen(&g->window);
    request_repaint(&g->window);
}

void window_focus(WindowOwner* g, bool active) {
    on_activate(*g->match, &g->events, g->joystick, active, tick_count_ms());
    apply_events(*g);
    request_repaint(&g->window);
}

void window_close(WindowOwner* g) {
    g->exit_code = 0;
    quit_window_loop(&g->window);
}

static bool start_window(Game& g, const MonitorInfo& monitor) {
    const ScreenRect& work = monitor.work_area;
    const WindowFrame frame = measure_window_frame();
    const int32_t lw = g.arena->client_width, lh = g.arena->client_height;
    const WindowPlacement p = place_window(lw, lh, frame, work.x, work.y, work.width, work.height);
    const ClientSize smallest = minimum_client_size(lw, lh, p);
    const char* reason = "";
    if (!create_game_window(&g.window, p, smallest.width, smallest.height, &reason)) {
        fprintf(stderr, "wimbo-dash: the window was refused: %s\n", reason);
        return false;
    }
    return true;
}

// Runs the window until it closes; the exit code.
static int run_window(Game& g) {
    show_game_window(&g.window);
    g.exit_code = 1;
    if (!run_window_loop(&g.window, &g)) {
        fprintf(stderr, "wimbo-dash: the window's event queue failed\n");
        return 1;
    }
    return g.exit_code;
}

int run_game(Arena& arena, Match& match, SoundBank* bank, const MonitorInfo& monitor) {
    Game g{};
    g.arena = &arena;
    g.match = &match;
    g.events.image = &g.scenery.image;

    init_step_clock(match, counter_frequency());
    seed_rng(match, static_cast<uint32_t>(read_counter()));
    synthesize_sound_bank(bank);
    g.sound.bank = bank;
    const char* audio_reason = "";
    open_audio(&audio_reason);  // refused: the game plays silently

    int code = 1;
    if (!start_window(g, monitor)) {
        // nothing else to release
    } else if (!create_surfaces(g)) {
        fprintf(stderr, "wimbo-dash: not enough memory for the window's images\n");
    } else {
        char folder[picture_path_capacity];
        if (find_pictures_folder(folder, sizeof folder, WIMBO_INSTALLED_PICTURES)) scan_pictures(&g.scenery.catalogue, folder);
        restart_run(arena, match, &g.events);
        apply_events(g);
        if (!start_window_timer(&g.window, tick_period_ms)) {
            fprintf(stderr, "wimbo-dash: the 10 ms timer was refused\n");
        } else {
            code = run_window(g);
        }
    }
    stop_sound(&g.sound);
    destroy_game_window(&g.window);
    release_resources(g);
    close_audio();
    return code;
}

// Start-up, the window's handlers and tear-down of the game. Everything runs on
// the window's thread; only the sound output plays on by itself.
#include "app/game.h"
#include <cstdio>
#include <cstdlib>
#include "app/window_placement.h"
#include "input/controls.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/joystick_device.h"
#include "platform/platform.h"
#include "platform/process.h"

constexpr uint32_t tick_period_ms = 10;

// Where an installed game finds its pictures when none lie beside it, relative
// to the executable's folder; the build sets it from its install layout.
#ifndef WIMBO_INSTALLED_PICTURES
#define WIMBO_INSTALLED_PICTURES "../share/wimbo-dash/images"
#endif

static double now_ms(const WindowOwner& g) { return time_now_ms(*g.match, read_counter()); }

// Of a match operation's effects only the sound is the game's own to carry out.
static void apply_events(WindowOwner& g) {
    play_sound_request(&g.sound, apply_match_events(*g.arena, *g.match, &g.events, &g.scenery, &g.damage).sound);
}

// Opening a sound output can take a tenth of a second on a machine without a
// sound card, and the sounds take a few milliseconds to make; done after the
// first frame, the window shows without waiting for either.
static void open_sound(WindowOwner& g) {
    synthesize_sound_bank(g.bank);
    const char* reason = "";
    if (!open_audio(&reason)) return;  // refused: the game plays silently
    // A loop the match asked for before the output was open sounds from now.
    if (g.sound.kind == RunningLoop && g.sound.looping) play_sound_loop(&g.sound, RunningLoop);
}

static bool create_surfaces(WindowOwner& g) {
    g.scenery.image.pixels = static_cast<uint32_t*>(calloc(arena_cells(*g.arena), sizeof(uint32_t)));
    return g.scenery.image.pixels && create_screen_buffer(&g.screen, *g.arena);
}

static void release_resources(WindowOwner& g) {
    release_stage_pictures(&g.scenery);
    free_screen_buffer(&g.screen);
    free(g.scenery.image.pixels);
    g.scenery.image.pixels = nullptr;
}

// Slow ticks cost the match nothing: starting it restarts the step clock.
// A picture coming from a worker apart is looked for at every tick.
static void pace_ticks(WindowOwner& g, bool active) {
    const bool awaited = active && g.scenery.pictures.coming;
    const uint32_t period = awaited ? tick_period_ms : tick_period_needed(*g.match, g.joystick, active, tick_period_ms);
    if (period == g.tick_period) return;
    pace_window_timer(&g.window, period);
    g.tick_period = period;
}

void window_paint(WindowOwner* g, bool whole) {
    if (whole) damage_client(&g->damage);
    PixelView client;
    // Unpainted (minimised): the damage waits for the next paint.
    if (!begin_window_frame(&g->window, &client)) return;
    ClientRects shown;
    paint_damage(&g->damage, *g->arena, *g->match, g->scenery, &g->screen, client, &shown);
    end_window_frame(&g->window, shown.rects, shown.count);
    // A huge client is presented a few bands a paint: the input between them is
    // answered, and the next paint goes on with the rest.
    if (client_owed(g->damage)) request_repaint(&g->window);
    if (!g->first_frame_shown) {
        g->first_frame_shown = true;
        open_sound(*g);
        // The next stage's picture is decoded once the window is up, so that the
        // first frame waits for the first stage's picture only.
        start_searching_ahead(*g->arena, &g->scenery, &g->prefetch, g->match->stage);
    }
}

void window_tick(WindowOwner* g) {
    if (!window_is_active(g->window)) {  // nothing runs behind another window
        pace_ticks(*g, false);
        return;
    }
    // Nothing is drawn over the backdrop at Ready: a picture that came is laid under it.
    if (place_coming_picture(*g->arena, &g->scenery, g->match->stage, g->match->state == Ready)) {
        damage_layout(&g->damage);
        request_repaint(&g->window);
    }
    const MatchState state = g->match->state;
    on_timer_input(*g->arena, *g->match, &g->events, g->joystick, tick_count_ms(), now_ms(*g));
    apply_events(*g);
    const bool changed = on_timer_clock(*g->arena, *g->match, &g->events, state, now_ms(*g));
    apply_events(*g);
    if (changed) request_repaint(&g->window);
    pace_ticks(*g, true);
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
    pace_ticks(*g, window_is_active(g->window));
}

void window_fullscreen_request(WindowOwner* g, bool repeat) {
    if (!repeat) toggle_fullscreen(&g->window);
    request_repaint(&g->window);
}

void window_focus(WindowOwner* g, bool active) {
    on_activate(*g->match, &g->events, g->joystick, active, tick_count_ms());
    apply_events(*g);
    request_repaint(&g->window);
    pace_ticks(*g, active);
}

void window_close(WindowOwner* g) {
    g->exit_code = 0;
    quit_window_loop(&g->window);
}

bool window_monitor_changed(WindowOwner* g, const MonitorInfo& monitor, WindowPlacement* placed) {
    // NOTE: only a monitor that makes another arena starts the run again; a zoom
    // or fullscreen that leaves it the same only places the window again.
    const ArenaSize size = arena_size_for(monitor.monitor.width, monitor.monitor.height);
    const bool other_arena = size.width != g->arena->width || size.height != g->arena->height;
    if (other_arena && run_untouched(*g->match)) return true;
    const ScreenRect& work = monitor.work_area;
    *placed = place_window(g->arena->client_width, g->arena->client_height, measure_window_frame(), work.x, work.y,
                           work.width, work.height);
    return false;
}

static bool start_window(WindowOwner& g, const MonitorInfo& monitor, const char* program) {
    const ScreenRect& work = monitor.work_area;
    const WindowFrame frame = measure_window_frame();
    const int32_t lw = g.arena->client_width, lh = g.arena->client_height;
    const WindowPlacement p = place_window(lw, lh, frame, work.x, work.y, work.width, work.height);
    const ClientSize smallest = minimum_client_size(lw, lh, p);
    const char* reason = "";
    if (!create_game_window(&g.window, p, smallest.width, smallest.height, &reason)) {
        fprintf(stderr, "%s: the window was refused: %s\n", program, reason);
        return false;
    }
    return true;
}

// Everything start-up took, in the reverse order; the window goes before the
// pictures (their worker first, then the catalogue it reads).
static void end_game(WindowOwner& g) {
    g.ended = true;
    stop_sound(&g.sound);
    destroy_game_window(&g.window);
    release_resources(g);
    close_audio();
    stop_joysticks();
    free_arena(g.arena);
    stop_platform();
}

void window_loop_ended(WindowOwner* g, bool failed) {
    if (failed) {
        fprintf(stderr, "%s: the window's event queue failed\n", g->program);
        g->exit_code = 1;
    }
    end_game(*g);
}

bool start_game(WindowOwner* g, Arena* arena, Match* match, SoundBank* bank, const MonitorInfo& monitor,
                const char* program) {
    g->arena = arena;
    g->match = match;
    g->program = program;
    g->events.image = &g->scenery.image;
    g->exit_code = 1;

    init_step_clock(*match, counter_frequency());
    seed_rng(*match, static_cast<uint32_t>(read_counter()));
    g->bank = bank;
    g->sound.bank = bank;

    if (!start_window(*g, monitor, program)) {
        // nothing else to release
    } else if (!create_surfaces(*g)) {
        fprintf(stderr, "%s: not enough memory for the window's images\n", program);
    } else {
        g->scenery.pictures.halt = termination_request();
        char folder[picture_path_capacity];
        if (find_pictures_folder(folder, sizeof folder, WIMBO_INSTALLED_PICTURES)) scan_stage_pictures(&g->scenery, folder);
        // A worker apart takes the first stage's picture too: the page never waits for a decode.
        start_searching_apart(*arena, &g->scenery, &g->prefetch);
        restart_run(*arena, *match, &g->events);
        apply_events(*g);
        if (termination_requested()) {
            g->exit_code = 0;  // asked to end before the window showed: as if it had been closed
        } else if (!start_window_timer(&g->window, tick_period_ms)) {
            fprintf(stderr, "%s: the 10 ms timer was refused\n", program);
        } else {
            g->tick_period = tick_period_ms;
            show_game_window(&g->window);
            return true;
        }
    }
    end_game(*g);
    return false;
}

bool run_game_window(WindowOwner* g) { return run_window_loop(&g->window, g); }

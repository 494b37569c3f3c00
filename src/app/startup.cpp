// Mode choice and the start-up common to the self-check and the game.
#include "app/startup.h"
#include <cstdio>
#include "app/audio_test.h"
#include "app/command_line.h"
#include "app/joystick_test.h"
#include "app/self_check.h"
#include "platform/display.h"
#include "platform/picture_files.h"
#include "platform/platform.h"
#include "platform/process.h"

// Where no display can be measured, or the monitor is too small for the
// self-check's scenarios (they place goats down to row 290), the self-check runs
// on the arena of a common 1920 x 1080 screen.
constexpr int32_t fallback_screen_width = 1920;
constexpr int32_t fallback_screen_height = 1080;
constexpr int32_t self_check_min_rows = 300;

// The error box may well go unseen when the game was started from a terminal,
// so the text also goes to standard error, first: the box waits for its click.
static int refuse_start_stage() {
    char text[160];
    format_invalid_stage_text(stage_12_command(), text, sizeof text);
    fprintf(stderr, "%s: %s\n", invalid_stage_caption, text);
    show_error_box(invalid_stage_caption, text);
    return 1;
}

// The program has ended with code.
static bool ended(Program* p, int code) {
    p->exit_code = code;
    return true;
}

// The platform's start and the arena for the self-check and the game. False, with
// the line said and the platform stopped, when the game cannot go on.
static bool prepare_arena(Program* p, RunMode mode, const char* program, MonitorInfo* monitor) {
    char reason[256] = "";
    bool video = start_platform(reason, sizeof reason);
    bool measured = video && query_monitor_under_cursor(monitor);
    if (!measured) {
        if (mode == GameMode) {
            fprintf(stderr, "%s: %s\n", program, video ? "the monitor could not be measured" : reason);
            stop_platform();
            return false;
        }
        monitor->monitor = ScreenRect{ 0, 0, fallback_screen_width, fallback_screen_height };
        monitor->work_area = monitor->monitor;
    }
    Arena& arena = p->arena;
    if (!size_arena(&arena, monitor->monitor.width, monitor->monitor.height)) {
        fprintf(stderr, "%s: not enough memory for the arena\n", program);
        stop_platform();
        return false;
    }
    if (mode == SelfTestMode && arena.height < self_check_min_rows) {
        free_arena(&arena);
        if (!size_arena(&arena, fallback_screen_width, fallback_screen_height)) {
            stop_platform();
            return false;
        }
    }
    return true;
}

bool run_program(Program* p, const char* text, const char* program) {
    RunMode mode = choose_mode(text);
    if (mode == AudioTestMode) return ended(p, run_audio_test(program, &p->sounds));
    if (mode == JoystickTestMode) return ended(p, run_joystick_test());
    if (mode == HelpMode) {
        print_usage(stdout, program);
        fputs(pictures_folder_help(), stdout);
        return ended(p, 0);
    }
    if (mode == VersionMode) {
        print_version(stdout, program);
        return ended(p, 0);
    }
    if (mode == GameMode) {
        p->match.start_stage = parse_start_stage(text);
        if (p->match.start_stage == 0) return ended(p, refuse_start_stage());
        // From before the video starts: a signal to end, at any moment from here
        // on, ends the game as closing its window does, start-up included.
        watch_for_termination();
    }

    MonitorInfo monitor = {};
    if (!prepare_arena(p, mode, program, &monitor)) return ended(p, 1);
    if (mode == SelfTestMode) {
        const int code = run_self_check(p->arena, p->match, &p->sounds);
        free_arena(&p->arena);
        stop_platform();
        return ended(p, code);
    }
    // The game takes the arena and the platform over: they end with its window.
    if (!start_game(&p->game, &p->arena, &p->match, &p->sounds, monitor, program)) return ended(p, p->game.exit_code);
    if (!run_game_window(&p->game)) return false;
    return ended(p, p->game.exit_code);
}

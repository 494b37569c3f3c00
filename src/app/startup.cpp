// Mode choice and the start-up common to the self-check and the game.
#include "app/startup.h"
#include <cstdio>
#include "app/audio_test.h"
#include "app/command_line.h"
#include "app/game.h"
#include "app/joystick_test.h"
#include "app/self_check.h"
#include "core/arena.h"
#include "core/match.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "sound/sound.h"

// Where no display can be measured, or the monitor is too small for the
// self-check's scenarios (they place goats down to row 290), the self-check runs
// on the arena of a common 1920 x 1080 screen.
constexpr int32_t fallback_screen_width = 1920;
constexpr int32_t fallback_screen_height = 1080;
constexpr int32_t self_check_min_rows = 300;

// The error box may well go unseen when the game was started from a terminal,
// so the text also goes to standard error, first: the box waits for its click.
static int refuse_start_stage(const char* program) {
    char text[160];
    format_invalid_stage_text(program, text, sizeof text);
    fprintf(stderr, "%s: %s\n", invalid_stage_caption, text);
    show_error_box(invalid_stage_caption, text);
    return 1;
}

int run_mode(const char* text, const char* program) {
    RunMode mode = choose_mode(text);
    if (mode == AudioTestMode) return run_audio_test(program);
    if (mode == JoystickTestMode) return run_joystick_test();
    if (mode == HelpMode) {
        print_usage(stdout, program);
        return 0;
    }
    if (mode == VersionMode) {
        print_version(stdout, program);
        return 0;
    }
    Match match;
    if (mode == GameMode) {
        match.start_stage = parse_start_stage(text);
        if (match.start_stage == 0) return refuse_start_stage(program);
    }

    char reason[256] = "";
    bool video = start_platform(reason, sizeof reason);
    MonitorInfo monitor = {};
    bool measured = video && query_monitor_under_cursor(&monitor);
    if (!measured) {
        if (mode == GameMode) {
            fprintf(stderr, "%s: %s\n", program, video ? "the monitor could not be measured" : reason);
            stop_platform();
            return 1;
        }
        monitor.monitor = ScreenRect{ 0, 0, fallback_screen_width, fallback_screen_height };
        monitor.work_area = monitor.monitor;
    }

    Arena arena = {};
    if (!size_arena(&arena, monitor.monitor.width, monitor.monitor.height)) {
        fprintf(stderr, "%s: not enough memory for the arena\n", program);
        stop_platform();
        return 1;
    }
    if (mode == SelfTestMode && arena.height < self_check_min_rows) {
        free_arena(&arena);
        if (!size_arena(&arena, fallback_screen_width, fallback_screen_height)) {
            stop_platform();
            return 1;
        }
    }
    // Played sounds read the bank asynchronously, so it lives as long as the process.
    static SoundBank sound_bank;
    int code = mode == SelfTestMode ? run_self_check(arena, match, &sound_bank)
                                    : run_game(arena, match, &sound_bank, monitor, program);
    free_arena(&arena);
    stop_platform();
    return code;
}

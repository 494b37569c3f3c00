// The game behind its window, driven event by event through the null backend as a
// system would drive it: start-up, ticks, keys, focus, fullscreen, joysticks
// plugged, turned, pressed and pulled, the sounds asked for, and the tear-down.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include "app/startup.h"
#include "core/heading.h"
#include "input/joystick_input.h"
#include "platform/null/null_control.h"
#include "render/screen_layout.h"

namespace {

// The layout fits its work area whole: the window's client is the layout's size.
constexpr MonitorInfo monitor = { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 } };
constexpr uint32_t tick_ms = 10;
// A stick with a hat, its axes centred.
constexpr JoystickCaps hat_stick = { "Null Stick", 4, true, true, true };
constexpr JoystickReading centred = { 0.0, 0.0, 0, 0 };

JoystickReading with_buttons(uint32_t buttons) { return JoystickReading{ 0.0, 0.0, buttons, 0 }; }
JoystickReading with_hat(uint32_t bits) { return JoystickReading{ 0.0, 0.0, 0, bits }; }

class GameHandlers : public testing::Test {
protected:
    std::unique_ptr<Program> program = std::make_unique<Program>();

    void SetUp() override {
        null_unplug_all_joysticks();
        null_reset_sound();
        null_set_clock(5000000, 70000);
        null_connect_display(monitor);
    }
    void TearDown() override {
        if (null_window_state().loop_running) null_close_request();
        null_disconnect_display();
        null_unplug_all_joysticks();
    }
    // The game on its window, its loop handed over and the first frame shown.
    void start(const char* text = "") {
        ASSERT_FALSE(run_program(program.get(), text, "wimbo-dash")) << "the null loop returns at once";
        ASSERT_TRUE(null_window_state().loop_running);
    }
    // The record is made anew for each run in a table; these always read the current one.
    Match& match() { return program->match; }
    const Goat& player() { return program->match.goats[player_goat]; }
    // Lets time pass tick by tick until holds() or, failing, until limit_ms have passed.
    template <typename Condition>
    bool pass_until(Condition holds, uint32_t limit_ms) {
        for (uint32_t t = 0; t < limit_ms && !holds(); t += tick_ms) null_pass_time(tick_ms);
        return holds();
    }
    // A joystick search runs at most once a second, on a tick that comes at least once a second.
    bool joystick_found() {
        return pass_until([] { return null_window_state().timer_period_ms == tick_ms; }, 2 * joystick_retry_ms + tick_ms);
    }
    const uint8_t* image_of(SoundKind kind) const { return sound_image(program->sounds, kind).bytes; }
};

TEST_F(GameHandlers, StartUpShowsTheReadyScreenOpensTheSoundAndSlowsTheIdleTicks) {
    start();
    const NullWindowState w = null_window_state();
    EXPECT_TRUE(w.shown && w.active);
    EXPECT_EQ(w.client_width, screen_layout(program->arena).client_width);
    EXPECT_EQ(w.client_height, screen_layout(program->arena).client_height);
    EXPECT_EQ(w.whole_paints, 1);
    EXPECT_EQ(w.presents, 1);
    EXPECT_EQ(match().state, Ready);
    // The sound output opens after the first frame, and the Ready screen is silent.
    EXPECT_TRUE(null_sound_log().open);
    EXPECT_EQ(null_sound_log().plays, 0);
    // The frame holds the layout: more than one colour in memory.
    const PixelView frame = null_window_pixels();
    ASSERT_NE(frame.pixels, nullptr);
    bool differs = false;
    for (int32_t i = 1; i < frame.width * frame.height && !differs; i++) differs = frame.pixels[i] != frame.pixels[0];
    EXPECT_TRUE(differs);
    // Nothing moves before the start: the ticks come once a second (the joystick search's pace).
    EXPECT_EQ(w.timer_period_ms, joystick_retry_ms);
}

TEST_F(GameHandlers, KeysStartPauseAndResumeWithTheRunningLoopAndTicksMoveTheGoats) {
    start();
    null_key_down(Key::Enter, false);
    EXPECT_EQ(match().state, Running);
    EXPECT_EQ(null_window_state().timer_period_ms, tick_ms);
    NullSoundLog sound = null_sound_log();
    EXPECT_EQ(sound.wav, image_of(RunningLoop));
    EXPECT_TRUE(sound.loop);

    const int32_t x0 = player().x;
    const int32_t paints = null_window_state().paints;
    null_pass_time(500);
    // About 112 steps a second at stage 1: the goat ran, every step scored, and
    // what changed was painted without repainting the whole client.
    EXPECT_GE(player().x - x0, 50);
    EXPECT_EQ(match().score, static_cast<uint64_t>(player().x - x0));
    EXPECT_GT(null_window_state().paints, paints + 10);
    EXPECT_EQ(null_window_state().whole_paints, 1);

    null_key_down(Key::P, false);
    EXPECT_EQ(match().state, Paused);
    EXPECT_EQ(null_sound_log().wav, nullptr) << "a pause silences the loop";
    const int32_t paused_x = player().x;
    null_pass_time(2000);
    EXPECT_EQ(player().x, paused_x);
    null_key_down(Key::P, true);
    EXPECT_EQ(match().state, Paused) << "a repeated key-down is ignored";
    null_key_down(Key::Space, false);
    EXPECT_EQ(match().state, Running);
    // The pause took no steps: the first tick after the resume takes at most a tick's worth.
    null_pass_time(tick_ms);
    EXPECT_LE(player().x - paused_x, 2);
    EXPECT_EQ(null_sound_log().wav, image_of(RunningLoop));
}

TEST_F(GameHandlers, ArrowKeysTurnThePlayerAtTheNextCrossing) {
    start();
    null_key_down(Key::Enter, false);
    null_pass_time(50);
    null_key_down(Key::Down, false);
    EXPECT_EQ(player().pending_turn, Down);
    null_pass_time(200);
    EXPECT_EQ(player().heading, Down);
    EXPECT_EQ(player().x % 10, 0) << "turned where the lines cross";
}

TEST_F(GameHandlers, LosingTheFocusPausesAndTicksBehindAnotherWindowDoNothing) {
    start();
    null_key_down(Key::Enter, false);
    null_pass_time(100);
    null_focus(false);
    EXPECT_EQ(match().state, Paused);
    const int32_t x = player().x;
    const int32_t paints = null_window_state().paints;
    null_pass_time(3000);
    EXPECT_EQ(player().x, x);
    EXPECT_EQ(null_window_state().timer_period_ms, joystick_retry_ms);
    EXPECT_EQ(null_window_state().paints, paints) << "an inactive window's ticks ask for nothing";
    null_focus(true);
    EXPECT_EQ(match().state, Paused) << "coming back does not resume";
    null_key_down(Key::Enter, false);
    EXPECT_EQ(match().state, Running);
    EXPECT_EQ(null_window_state().timer_period_ms, tick_ms);
}

TEST_F(GameHandlers, FullscreenRequestRepaintsTheWholeMonitorAndARepeatTogglesNothing) {
    start();
    null_fullscreen_request(false);
    NullWindowState w = null_window_state();
    EXPECT_TRUE(w.fullscreen);
    EXPECT_EQ(w.client_width, monitor.monitor.width);
    EXPECT_EQ(w.client_height, monitor.monitor.height);
    EXPECT_EQ(w.whole_paints, 2);
    EXPECT_EQ(w.last_present.right, monitor.monitor.width);
    EXPECT_EQ(w.last_present.bottom, monitor.monitor.height);
    null_fullscreen_request(true);
    EXPECT_TRUE(null_window_state().fullscreen);
    null_fullscreen_request(false);
    w = null_window_state();
    EXPECT_FALSE(w.fullscreen);
    EXPECT_EQ(w.client_width, screen_layout(program->arena).client_width);
}

// A monitor that changes under the window (a browser's viewport): while nothing
// of the run can be lost, one that makes another arena starts the game again;
// otherwise the game places its layout in the new work area, shrunk to fit.
TEST_F(GameHandlers, ANewMonitorStartsAnUntouchedRunAgainAndOtherwiseThePlacementFollowsIt) {
    start();
    WindowPlacement placed = {};
    const MonitorInfo same_arena = { { 0, 0, 1925, 1085 }, { 0, 0, 1000, 700 } };
    EXPECT_FALSE(null_monitor_change(same_arena, &placed)) << "the same arena needs no new start";
    EXPECT_EQ(placed.layout_width, screen_layout(program->arena).client_width);
    EXPECT_EQ(placed.client_height, 700);
    EXPECT_EQ(placed.client_width, screen_layout(program->arena).client_width * 700 / screen_layout(program->arena).client_height);
    const MonitorInfo phone = { { 0, 0, 900, 667 }, { 0, 0, 375, 667 } };
    EXPECT_TRUE(null_monitor_change(phone, &placed)) << "Ready at the first stage with score 0";
    // Once the run is under way (or has moved on) the arena stays.
    null_key_down(Key::Enter, false);
    placed = {};
    EXPECT_FALSE(null_monitor_change(phone, &placed));
    EXPECT_EQ(placed.client_width, 375);
    EXPECT_EQ(placed.layout_width, screen_layout(program->arena).client_width);
    null_key_down(Key::P, false);
    EXPECT_FALSE(null_monitor_change(phone, &placed)) << "paused";
    null_key_down(Key::R, false);
    EXPECT_TRUE(null_monitor_change(phone, &placed)) << "back at the first stage's Ready";
    EXPECT_TRUE(null_window_state().loop_running) << "the answer alone ends nothing";
}

// How a stage ends, the jingle it plays, and what Enter does next.
struct EndingCase {
    const char* name;
    bool player_has_room;  // the cells ahead of the player stay free
    bool enemy_has_room;
    MatchState ending;
    bool jingle;           // a jingle is played once, else silence
    SoundKind kind;
};

constexpr EndingCase ending_cases[] = {
    { "won", true, false, Won, true, WinJingle },
    { "lost", false, true, Lost, true, LoseJingle },
    { "drawn", false, false, Drawn, false, RunningLoop },
};

TEST_F(GameHandlers, EachEndingPlaysItsSoundAndEnterGoesOn) {
    for (const EndingCase& c : ending_cases) {
        SCOPED_TRACE(c.name);
        null_reset_sound();
        start();
        null_key_down(Key::Enter, false);
        null_pass_time(100);
        ASSERT_EQ(match().state, Running);
        const Goat p = player(), e = match().goats[enemy_goat];
        Arena& a = program->arena;
        memset(a.occupancy, 1, arena_cells(a));
        auto free_ahead = [&](const Goat& g) {
            for (int32_t n = 1; n <= 20; n++) {
                const int32_t x = g.x + (g.heading == Right ? n : g.heading == Left ? -n : 0);
                const int32_t y = g.y + (g.heading == Down ? n : g.heading == Up ? -n : 0);
                if (x >= 0 && x <= a.width && y >= 0 && y <= a.height) a.occupancy[static_cast<size_t>(y) * a.stride + x] = Free;
            }
        };
        if (c.player_has_room) free_ahead(p);
        if (c.enemy_has_room) free_ahead(e);
        null_pass_time(tick_ms);
        EXPECT_EQ(match().state, c.ending);
        const NullSoundLog sound = null_sound_log();
        if (c.jingle) {
            EXPECT_EQ(sound.wav, image_of(c.kind));
            EXPECT_FALSE(sound.loop);
        } else {
            EXPECT_EQ(sound.wav, nullptr);
        }
        null_key_down(Key::Enter, false);
        EXPECT_EQ(match().state, Running);
        EXPECT_EQ(match().stage, c.ending == Won ? 2 : 1);
        EXPECT_EQ(null_sound_log().wav, image_of(RunningLoop));
        null_close_request();
        program = std::make_unique<Program>();
    }
}

// How the window goes, and what the process then exits with.
struct EndCase {
    const char* name;
    void (*end)();
    int exit_code;
    const char* message;  // on standard error, empty for none
};

constexpr EndCase end_cases[] = {
    { "Esc", [] { null_key_down(Key::Escape, false); }, 0, "" },
    { "closing the window", [] { null_close_request(); }, 0, "" },
    { "a failed event queue", [] { null_fail_event_queue(); }, 1, "wimbo-dash: the window's event queue failed\n" },
};

TEST_F(GameHandlers, TheWindowsEndTearsEverythingDownWithTheExitCode) {
    for (const EndCase& c : end_cases) {
        SCOPED_TRACE(c.name);
        start();
        null_plug_joystick(0, hat_stick);
        ASSERT_TRUE(joystick_found());
        null_key_down(Key::Enter, false);
        testing::internal::CaptureStderr();
        c.end();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        const NullWindowState w = null_window_state();
        EXPECT_TRUE(w.loop_ended);
        EXPECT_FALSE(w.loop_running);
        EXPECT_FALSE(w.exists) << "the window is destroyed";
        EXPECT_EQ(program->game.exit_code, c.exit_code);
        EXPECT_TRUE(program->game.ended);
        EXPECT_FALSE(null_sound_log().open) << "the sound output is closed";
        EXPECT_EQ(null_sound_log().wav, nullptr);
        EXPECT_FALSE(null_joysticks_started()) << "the joystick support is stopped";
        EXPECT_FALSE(null_platform_started());
        EXPECT_EQ(program->arena.occupancy, nullptr) << "the arena is given back";
        // Events after the end reach nobody: a handler run on the records torn down
        // would show in the sanitized run.
        null_key_down(Key::Enter, false);
        null_pass_time(100);
        null_unplug_all_joysticks();
        program = std::make_unique<Program>();
    }
}

// A signal to end that came during start-up (before the video started, or while
// the pictures were scanned) ends the game before its window shows, as closing
// the window would: exit 0, nothing said, everything given back.
TEST_F(GameHandlers, TerminationRequestedDuringStartUpEndsTheGameBeforeTheWindowShows) {
    null_request_termination(true);
    testing::internal::CaptureStderr();
    const bool ended = run_program(program.get(), "", "wimbo-dash");
    const std::string said = testing::internal::GetCapturedStderr();
    null_request_termination(false);
    EXPECT_TRUE(ended);
    EXPECT_EQ(program->exit_code, 0);
    EXPECT_EQ(said, "");
    const NullWindowState w = null_window_state();
    EXPECT_FALSE(w.shown || w.loop_running) << "the window never showed";
    EXPECT_FALSE(w.exists) << "the window is destroyed";
    EXPECT_EQ(w.presents, 0);
    EXPECT_TRUE(program->game.ended);
    EXPECT_FALSE(null_sound_log().open);
    EXPECT_FALSE(null_platform_started());
    EXPECT_EQ(program->arena.occupancy, nullptr) << "the arena is given back";
    // Without the request the same start shows the window.
    program = std::make_unique<Program>();
    start();
}

TEST_F(GameHandlers, JoystickPluggedInWhileTheGameRunsIsFoundWithinASecondAndItsButtonStartsAndPauses) {
    start();
    null_plug_joystick(1, hat_stick);
    ASSERT_TRUE(joystick_found()) << "read on every tick once found, even before the start";
    null_move_joystick(1, with_buttons(1));
    null_pass_time(tick_ms);
    EXPECT_EQ(match().state, Running);
    null_pass_time(5 * tick_ms);
    EXPECT_EQ(match().state, Running) << "a held button is one press";
    null_move_joystick(1, centred);
    null_pass_time(tick_ms);
    null_move_joystick(1, with_buttons(1));
    null_pass_time(tick_ms);
    EXPECT_EQ(match().state, Paused);
    null_move_joystick(1, with_buttons(0b10));
    null_pass_time(tick_ms);
    EXPECT_EQ(match().state, Paused) << "only button 1 starts and pauses";
}

TEST_F(GameHandlers, HatTurnsThePlayerOnceUntilItChanges) {
    start();
    null_plug_joystick(0, hat_stick);
    ASSERT_TRUE(joystick_found());
    null_key_down(Key::Enter, false);
    null_pass_time(50);
    null_move_joystick(0, with_hat(hat_down));
    null_pass_time(tick_ms);
    EXPECT_EQ(player().pending_turn, Down);
    EXPECT_TRUE(pass_until([&] { return player().heading == Down; }, 200));
    // The keys turn it back; the hat, still held down, does not turn it again.
    null_key_down(Key::Right, false);
    EXPECT_TRUE(pass_until([&] { return player().heading == Right; }, 200));
    null_pass_time(300);
    EXPECT_EQ(player().heading, Right);
    null_move_joystick(0, with_hat(hat_up));  // a change
    EXPECT_TRUE(pass_until([&] { return player().heading == Up; }, 200));
}

TEST_F(GameHandlers, StickHeldAcrossTheStartTurnsOnlyOnceItChanges) {
    const JoystickCaps hatless = { "Null Stick", 2, true, true, false };
    const JoystickReading stick_down = { 0.0, 1.0, 0, 0 };
    start();
    null_plug_joystick(0, hatless);
    ASSERT_TRUE(joystick_found());
    null_move_joystick(0, stick_down);
    null_pass_time(tick_ms);
    null_key_down(Key::Enter, false);
    null_pass_time(300);
    EXPECT_EQ(player().heading, Right) << "held before the start";
    null_move_joystick(0, centred);
    null_pass_time(tick_ms);
    null_move_joystick(0, stick_down);
    EXPECT_TRUE(pass_until([&] { return player().heading == Down; }, 200));
}

TEST_F(GameHandlers, ButtonHeldWhenFoundOrWhenTheFocusReturnsIsNoPress) {
    start();
    null_plug_joystick(0, hat_stick);
    null_move_joystick(0, with_buttons(1));
    ASSERT_TRUE(joystick_found());
    EXPECT_EQ(match().state, Ready) << "held when found";
    null_move_joystick(0, centred);
    null_pass_time(tick_ms);
    null_focus(false);
    null_move_joystick(0, with_buttons(1));
    null_pass_time(joystick_retry_ms);
    null_focus(true);
    null_pass_time(5 * tick_ms);
    EXPECT_EQ(match().state, Ready) << "pressed behind another window, held when it came back";
    null_move_joystick(0, centred);
    null_pass_time(tick_ms);
    null_move_joystick(0, with_buttons(1));
    null_pass_time(tick_ms);
    EXPECT_EQ(match().state, Running);
}

TEST_F(GameHandlers, UnpluggedJoystickIsDroppedAtOnceAndAnotherOneTakesOver) {
    start();
    null_plug_joystick(0, hat_stick);
    ASSERT_TRUE(joystick_found());
    ASSERT_EQ(null_window_state().timer_period_ms, tick_ms);
    null_unplug_joystick(0);
    null_pass_time(tick_ms);
    // Dropped: with nothing to read before the start, the ticks slow down again.
    EXPECT_EQ(null_window_state().timer_period_ms, joystick_retry_ms);
    null_plug_joystick(2, hat_stick);
    ASSERT_TRUE(joystick_found());
    null_move_joystick(2, with_buttons(1));
    null_pass_time(tick_ms);
    EXPECT_EQ(match().state, Running) << "the second device steers now";
}

// The modes that end at once, on a machine with or without a display.
struct ModeCase {
    const char* text;
    bool display;
    int exit_code;
    const char* message;  // the start of the line on standard error, empty for none
};

constexpr ModeCase mode_cases[] = {
    { "", false, 1, "wimbo-dash: no display" },
    { "--stage=5", false, 1, "wimbo-dash: no display" },
    { "--selftest", false, 0, "" },
    { "--selftest", true, 0, "" },
    { "--stage=0", true, 1, "Wimbo Dash" },
    { "--joystick-test", true, 1, "" },
};

TEST_F(GameHandlers, ModesThatEndAtOnceReturnTheirExitCode) {
    for (const ModeCase& c : mode_cases) {
        SCOPED_TRACE(std::string(c.text) + (c.display ? " with a display" : " without a display"));
        if (!c.display) null_disconnect_display();
        program = std::make_unique<Program>();
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const bool ended = run_program(program.get(), c.text, "wimbo-dash");
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ended);
        EXPECT_EQ(program->exit_code, c.exit_code);
        if (c.message[0] == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
        }
        EXPECT_FALSE(null_window_state().exists);
        EXPECT_FALSE(null_platform_started());
        null_connect_display(monitor);
    }
}

TEST_F(GameHandlers, JoystickTestPrintsTheJoystickFoundAsItsNameAndButtons) {
    struct Case { JoystickCaps caps; const char* line; };
    const Case cases[] = {
        { hat_stick, "Null Stick: 4 buttons\n" },
        { { "Pad without a stick or hat", 0, false, false, false }, "Pad without a stick or hat: 0 buttons\n" },
        { { "Thirty-one bytes of a name, all", 17, true, false, true }, "Thirty-one bytes of a name, all: 17 buttons\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        null_unplug_all_joysticks();
        null_plug_joystick(2, c.caps);  // the slots before it are empty
        program = std::make_unique<Program>();
        testing::internal::CaptureStdout();
        const bool ended = run_program(program.get(), "--joystick-test", "wimbo-dash");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        EXPECT_TRUE(ended);
        EXPECT_EQ(program->exit_code, 0);
        EXPECT_FALSE(null_joysticks_started()) << "the joystick support is stopped again";
    }
}

TEST_F(GameHandlers, RefusedStageShowsTheErrorBox) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(run_program(program.get(), "--stage=0", "wimbo-dash"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(program->exit_code, 1);
    EXPECT_STRNE(null_error_box_caption(), "");
    EXPECT_NE(std::string(null_error_box_text()).find("wimbo-dash"), std::string::npos);
}

}  // namespace

// Keys and window activation against a real match: each key's effect in each
// state, the repeat rule, the turn rule, the repaint requests and focus loss.
#include <gtest/gtest.h>
#include "input/controls.h"
#include "platform/joystick_device.h"
#include "platform/keys.h"
#include "rules/match_rules.h"

namespace {

// The sound asked for: none (Keep), the running loop, or silence.
enum class Sound { Unchanged, Loop, Silent };

// Each test gets its own fixture object, so arena, match and events start fresh. A test calls
// enter_state, sends one or more inputs, then compares the match, the returned InputEffect and the
// recorded events.
class InputControls : public ::testing::Test {
protected:
    // Zeroed because gtest runs TearDown even after a fatal failure in SetUp, so free_arena may be
    // handed an arena that size_arena did not finish setting up.
    Arena arena = {};
    Match match;
    MatchEvents events = {};
    MatchEvents* out = &events;

    void SetUp() override {
        // A fatal failure here leaves SetUp before restart_run, and gtest then skips the test
        // body.
        ASSERT_TRUE(size_arena(&arena, 1920, 1080));
        // Set before restart_run, and deliberately not 1, so that a restart can be told apart from
        // a plain reset to the first stage.
        match.start_stage = 3;
        restart_run(arena, match, out);
    }
    void TearDown() override {
        stop_joysticks();
        free_arena(&arena);
    }
    // Puts the match in state s with nothing recorded yet.
    void enter_state(MatchState s) {
        // The restart clears what the previous case of a loop left behind, such as a queued turn.
        // The state is then written directly, so Won or Lost is reached without playing and the
        // goats and score are still those of a new run.
        restart_run(arena, match, out);
        match.state = s;
        // Must come last: the restart takes the same events as its output, and anything it
        // recorded would be counted as the effect of the key under test.
        events = MatchEvents{};
    }
    // Compares events.sound only when a change is expected, since its value says nothing while
    // sound_changed is false. Call it once after an enter_state, because events gather over all
    // calls since then.
    void expect_sound(Sound s) {
        EXPECT_EQ(events.sound_changed, s != Sound::Unchanged);
        if (s != Sound::Unchanged) {
            EXPECT_EQ(events.sound, s == Sound::Loop ? RunningLoop : NoSound);
        }
    }
};

constexpr MatchState all_states[] = { Ready, Running, Paused, Won, Lost, Drawn };
// The repeat test walks this list against all_states, 11 keys by 6 states, so a new key is covered
// there only once it is added here.
constexpr Key all_keys[] = { Key::Other, Key::Enter, Key::Space, Key::Escape, Key::Left,
                             Key::Up,    Key::Right, Key::Down,  Key::P,      Key::R, Key::Tap };

struct KeyCase {
    Key key;
    MatchState from;
    MatchState to;
    bool repaint;
    bool quit;
    Sound sound;
};

// Columns are key, state before, state after, repaint, quit and sound. A repaint does not imply a
// change: P in Ready alters nothing and still asks for one, while arrows and Escape ask for none.
// Enter in Running leaves the sound Unchanged, so the loop is not requested a second time.
constexpr KeyCase key_cases[] = {
    { Key::Enter, Ready, Running, true, false, Sound::Loop },
    { Key::Enter, Running, Running, true, false, Sound::Unchanged },
    { Key::Enter, Paused, Running, true, false, Sound::Loop },
    { Key::Enter, Won, Running, true, false, Sound::Loop },
    { Key::Enter, Lost, Running, true, false, Sound::Loop },
    { Key::Enter, Drawn, Running, true, false, Sound::Loop },
    { Key::Space, Ready, Running, true, false, Sound::Loop },
    { Key::Space, Running, Running, true, false, Sound::Unchanged },
    { Key::Space, Won, Running, true, false, Sound::Loop },
    { Key::P, Ready, Ready, true, false, Sound::Unchanged },
    { Key::P, Running, Paused, true, false, Sound::Silent },
    { Key::P, Paused, Running, true, false, Sound::Loop },
    { Key::P, Won, Won, true, false, Sound::Unchanged },
    { Key::P, Lost, Lost, true, false, Sound::Unchanged },
    { Key::P, Drawn, Drawn, true, false, Sound::Unchanged },
    { Key::R, Ready, Ready, true, false, Sound::Silent },
    { Key::R, Running, Ready, true, false, Sound::Silent },
    { Key::R, Paused, Ready, true, false, Sound::Silent },
    { Key::R, Won, Ready, true, false, Sound::Silent },
    { Key::R, Lost, Ready, true, false, Sound::Silent },
    { Key::R, Drawn, Ready, true, false, Sound::Silent },
    { Key::Escape, Ready, Ready, false, true, Sound::Unchanged },
    { Key::Escape, Running, Running, false, true, Sound::Unchanged },
    { Key::Escape, Won, Won, false, true, Sound::Unchanged },
    { Key::Other, Ready, Ready, true, false, Sound::Unchanged },
    { Key::Other, Running, Running, true, false, Sound::Unchanged },
    { Key::Other, Lost, Lost, true, false, Sound::Unchanged },
    { Key::Up, Running, Running, false, false, Sound::Unchanged },
    { Key::Left, Paused, Paused, false, false, Sound::Unchanged },
    { Key::Down, Ready, Ready, false, false, Sound::Unchanged },
    // A tap pauses a running match and is Enter in every other state.
    { Key::Tap, Ready, Running, true, false, Sound::Loop },
    { Key::Tap, Running, Paused, true, false, Sound::Silent },
    { Key::Tap, Paused, Running, true, false, Sound::Loop },
    { Key::Tap, Won, Running, true, false, Sound::Loop },
    { Key::Tap, Lost, Running, true, false, Sound::Loop },
    { Key::Tap, Drawn, Running, true, false, Sound::Loop },
};

}  // namespace

TEST_F(InputControls, EachKeyInEachStateChangesStateSoundAndRepaintAsTabled) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key) << " in state " << c.from);
        enter_state(c.from);
        // Read after enter_state, which puts the stage back to 3. Enter from Won must then give 4,
        // while R from Won must give 3 again.
        const int32_t stage = match.stage;
        const InputEffect e = on_key_down(arena, match, out, c.key, false, 5.0);
        EXPECT_EQ(match.state, c.to);
        EXPECT_EQ(e.repaint, c.repaint);
        EXPECT_EQ(e.quit, c.quit);
        expect_sound(c.sound);
        // Only a start after a won stage moves on to the next one.
        EXPECT_EQ(match.stage, stage + (c.from == Won && c.to == Running ? 1 : 0));
    }
}

TEST_F(InputControls, RepeatedKeyDownDoesNothingAndAsksNoRepaint) {
    for (MatchState s : all_states) {
        for (Key k : all_keys) {
            SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(k) << " in state " << s);
            enter_state(s);
            // Facing Right makes Up and Down permitted turns, so the pending_turn check below
            // would catch a repeat that got through.
            if (s == Running) match.goats[player_goat].heading = Right;
            const int32_t stage = match.stage;
            const InputEffect e = on_key_down(arena, match, out, k, true, 5.0);
            EXPECT_FALSE(e.repaint);
            EXPECT_FALSE(e.quit);
            EXPECT_EQ(match.state, s);
            // Catches a repeated Enter in Won, which would otherwise move from stage 3 to 4.
            EXPECT_EQ(match.stage, stage);
            EXPECT_EQ(match.goats[player_goat].pending_turn, -1);
            expect_sound(Sound::Unchanged);
        }
    }
}

TEST_F(InputControls, ArrowsQueueOnlyPerpendicularTurnsWhileRunning) {
    struct TurnCase { Heading heading; Key key; Heading pending; };
    constexpr TurnCase cases[] = {
        { Right, Key::Left, NoHeading }, { Right, Key::Right, NoHeading }, { Right, Key::Up, Up },
        { Right, Key::Down, Down }, { Up, Key::Up, NoHeading },     { Up, Key::Down, NoHeading },
        { Up, Key::Left, Left },    { Up, Key::Right, Right },
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << " key " << static_cast<int>(c.key));
        // Needed for every case: a refused key keeps the earlier pending turn, so the Down queued
        // by the fourth case would otherwise still be there in the fifth, which expects none.
        enter_state(Running);
        match.goats[player_goat].heading = c.heading;
        on_key_down(arena, match, out, c.key, false, 5.0);
        EXPECT_EQ(match.goats[player_goat].pending_turn, c.pending);
        EXPECT_EQ(match.goats[enemy_goat].pending_turn, -1);
    }
}

TEST_F(InputControls, LaterArrowReplacesPendingTurnAndRefusedOneKeepsIt) {
    // Relies on the restart leaving the player facing Right, which permits Up and Down and refuses
    // Left.
    enter_state(Running);
    on_key_down(arena, match, out, Key::Up, false, 5.0);
    on_key_down(arena, match, out, Key::Down, false, 5.0);
    EXPECT_EQ(match.goats[player_goat].pending_turn, Down);
    // Left is perpendicular to the queued Down, so this also shows that the key is judged against
    // the current heading and not against the pending turn.
    on_key_down(arena, match, out, Key::Left, false, 5.0);  // opposite to the heading
    EXPECT_EQ(match.goats[player_goat].pending_turn, Down);
}

TEST_F(InputControls, ArrowsOutsideRunningAreNotRememberedForTheStart) {
    for (MatchState s : { Ready, Paused, Won, Lost, Drawn }) {
        SCOPED_TRACE(testing::Message() << "state " << s);
        enter_state(s);
        on_key_down(arena, match, out, Key::Up, false, 5.0);
        EXPECT_EQ(match.goats[player_goat].pending_turn, -1);
        // The second check matters as much as the first: the arrow must not surface once the start
        // has set the match running.
        on_key_down(arena, match, out, Key::Enter, false, 6.0);
        ASSERT_EQ(match.state, static_cast<uint32_t>(Running));
        EXPECT_EQ(match.goats[player_goat].pending_turn, -1);
    }
}

TEST_F(InputControls, RestartWhileRunningGoesBackToTheStartStageWithScoreZero) {
    enter_state(Running);
    // All three values differ from those expected after the restart, so each check below proves
    // that its field was really reset.
    match.stage = 7;
    match.score = 780;
    match.stage_start_score = 500;
    on_key_down(arena, match, out, Key::R, false, 5.0);
    EXPECT_EQ(match.state, static_cast<uint32_t>(Ready));
    EXPECT_EQ(match.stage, 3);
    EXPECT_EQ(match.score, 0u);
    EXPECT_EQ(match.stage_start_score, 0u);
    expect_sound(Sound::Silent);
}

TEST_F(InputControls, StartTakesTheClockReadingGivenWithTheKey) {
    enter_state(Paused);
    // A leftover part of a step from before the pause, which the start must drop along with the
    // old clock reading.
    match.step_fraction = 0.75;
    on_key_down(arena, match, out, Key::Space, false, 4321.5);
    EXPECT_EQ(match.last_tick_ms, 4321.5);
    EXPECT_EQ(match.step_fraction, 0.0);
}

TEST_F(InputControls, LosingActivationPausesOnlyARunningMatchAndRegainingDoesNotResume) {
    for (MatchState s : all_states) {
        SCOPED_TRACE(testing::Message() << "state " << s);
        enter_state(s);
        JoystickState js;
        InputEffect e = on_activate(match, out, js, false, 1000);
        EXPECT_TRUE(e.repaint);
        EXPECT_FALSE(e.quit);
        const MatchState expected = s == Running ? Paused : s;
        EXPECT_EQ(match.state, static_cast<uint32_t>(expected));
        expect_sound(s == Running ? Sound::Silent : Sound::Unchanged);

        // Activation is regained on the same match without a new enter_state, so a match that was
        // Running must still be Paused here and needs a key to go on.
        e = on_activate(match, out, js, true, 1000);
        EXPECT_TRUE(e.repaint);
        EXPECT_EQ(match.state, static_cast<uint32_t>(expected));
    }
}

TEST_F(InputControls, TickPeriodIsShortOnlyWhileTheGoatsRunOrAJoystickIsReadInTheActiveWindow) {
    for (MatchState s : all_states) {
        for (bool joystick : { false, true }) {
            for (bool active : { false, true }) {
                SCOPED_TRACE(testing::Message() << "state " << s << " joystick " << joystick << " active " << active);
                enter_state(s);
                JoystickState js;
                js.joystick_id = joystick ? 0 : -1;
                // Losing activation outweighs both other conditions. Paused with a joystick in the
                // active window gives 10, the period passed in, while Running in an inactive
                // window gives joystick_retry_ms.
                const bool busy = active && (s == Running || joystick);
                EXPECT_EQ(tick_period_needed(match, js, active, 10), busy ? 10u : joystick_retry_ms);
            }
        }
    }
}

// Ready ticked only once a second before the key: the start restarts the step
// clock, so the first short tick after it runs what 10 ms are worth, not the
// 80 ms of catch-up a stale clock would allow.
TEST_F(InputControls, SlowTicksBeforeTheStartTakeNothingFromTheFirstRunningTick) {
    enter_state(Ready);
    on_timer_clock(arena, match, out, Ready, 1000.0);  // the last slow tick
    // The key's reading becomes the last tick, so the next tick at 2000 sees a gap of 10 ms and
    // not the 1000 ms since the slow tick.
    on_key_down(arena, match, out, Key::Enter, false, 1990.0);
    // Taken after the start, so the difference below counts only the steps of the tick at 2000. A
    // stale clock with 80 ms of catch-up would give at least 8 steps in place of 1.
    const uint32_t steps = match.steps;
    on_timer_clock(arena, match, out, Running, 2000.0);
    EXPECT_EQ(match.steps - steps, 1u);  // stage 3: a little over one step per 10 ms
}

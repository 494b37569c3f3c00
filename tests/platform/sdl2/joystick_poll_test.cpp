// The joystick poll against SDL's virtual joysticks with a hand-driven tick
// count: the search limit (also across the 32-bit wrap), finding, dropping,
// button 1, steering by hat, stick and pad, and the --joystick-test mode.
#include <gtest/gtest.h>
#include <SDL.h>
#include <string>
#include <vector>
#include "app/joystick_test.h"
#include "input/controls.h"
#include "platform/joystick_device.h"
#include "rules/match_rules.h"
#include "support/process.h"

namespace {

// The shape of a joystick that attach makes up. The counts decide what the poll can read from it:
// without a hat, steering must come from the axes.
struct VirtualDevice {
    const char* name;
    bool pad;         // a game controller, read through SDL's controller mapping
    int axes, buttons, hats;
};

constexpr VirtualDevice plain_stick = { "Virtual Stick", false, 2, 4, 1 };
constexpr VirtualDevice hatless_stick = { "Hatless Stick", false, 2, 3, 0 };
constexpr VirtualDevice one_axis_stick = { "One Axis", false, 1, 2, 0 };
// With 15 buttons SDL maps a virtual pad as a:b0 ... dpup:b11, dpdown:b12,
// dpleft:b13, dpright:b14, leftx:a0, lefty:a1.
constexpr VirtualDevice virtual_pad = { "Virtual Pad", true, 6, 15, 0 };
// Button numbers in the mapping above. On a pad these must reach the game as hat directions, not
// as buttons.
constexpr int pad_dpad_up = 11, pad_dpad_down = 12, pad_dpad_left = 13;

// A test attaches a made-up device, sets its values through a handle of its own and then runs the
// poll at a tick count it chooses, so no test waits for real time. poll asks the device alone and
// shows whether one is in use; tick goes through the game's timer input, so its effect is read
// from match. js carries what lasts between polls: the device in use, the search limit and the
// buttons seen. A fresh JoystickState therefore starts the story again.
class InputJoystickPoll : public ::testing::Test {
protected:
    // These opens are separate from the poll's own, which stop_joysticks ends; each needs its own
    // close.
    std::vector<SDL_Joystick*> handles;  // the test's own opens, to set values
    Arena arena = {};
    Match match;
    MatchEvents* out = nullptr;
    JoystickState js;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // The tests expect their device at number 0, which a real joystick would take. A skip here
        // still runs TearDown, with the arena as yet all zero.
        if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached";
        ASSERT_TRUE(size_arena(&arena, 1920, 1080));
        restart_run(arena, match, out);
    }
    void TearDown() override {
        // The poll's handle and the test's own are closed before the devices are detached, and
        // SDL's joystick part goes last, as all of these calls need it.
        stop_joysticks();
        for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
        // Counted down, because detaching a device moves the numbers of those after it down by
        // one; counting up would step over every second one.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        free_arena(&arena);
    }
    // Attaches a device and returns the test's own handle to it.
    SDL_Joystick* attach(const VirtualDevice& d) {
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // The type is what makes SDL offer the device as a game controller; the other devices stay
        // plain joysticks, read by raw axes, buttons and hats.
        desc.type = d.pad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = static_cast<Uint16>(d.axes);
        desc.nbuttons = static_cast<Uint16>(d.buttons);
        desc.nhats = static_cast<Uint16>(d.hats);
        desc.name = d.name;
        // The returned number is good only until the list of devices changes, so the device is
        // opened at once.
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        handles.push_back(j);
        return j;
    }
    void detach(SDL_Joystick* j) {
        // Device numbers shift as devices come and go, while the instance id stays with the
        // device, so the search goes by the id. The handle stays in handles for TearDown to close.
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    // For tests that only ask whether a joystick is in use; the reading is thrown away.
    bool poll(uint32_t now) {
        JoystickReading r;
        return poll_joystick(js, &r, now);
    }
    // One number serves as both the tick count of the search limit and the match's time, so the
    // two advance together.
    void tick(uint32_t now) { on_timer_input(arena, match, out, js, now, static_cast<double>(now)); }
    // The button keeps this state over later polls until it is set again.
    void press(SDL_Joystick* j, int button, bool down) {
        SDL_JoystickSetVirtualButton(j, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
};

}  // namespace

TEST_F(InputJoystickPoll, WithoutJoystickSearchesAtMostOncePerSecondAlsoAcrossTheWrap) {
    // Each start makes a search that finds nothing, then another 1000 ms later.
    // A device attached after that is only found at the search 1000 ms after it.
    constexpr uint32_t starts[] = { 5000u, 0xFFFFFF00u, 0xFFFFFC00u, 0x7FFFFE00u };
    // 5000 is the plain case. From 0xFFFFFF00 the second search falls past the wrap, at 744. From
    // 0xFFFFFC00 it comes 24 ms before the wrap and the third past it, at 976. From 0x7FFFFE00 the
    // ticks cross the sign bit, where a signed comparison of the counts themselves would go wrong.
    for (uint32_t t0 : starts) {
        SCOPED_TRACE(testing::Message() << "first search at " << t0);
        js = JoystickState{};
        EXPECT_FALSE(poll(t0));
        EXPECT_FALSE(poll(t0 + 1000u));
        SDL_Joystick* j = attach(plain_stick);
        EXPECT_FALSE(poll(t0 + 1001u));
        // Polls that come too early must not push the limit back: after these two, at 1 and 999
        // ms, the search is still due 1000 ms after the last one.
        EXPECT_FALSE(poll(t0 + 1999u));
        EXPECT_EQ(js.joystick_id, -1);
        EXPECT_TRUE(poll(t0 + 2000u));
        EXPECT_EQ(js.joystick_id, 0);
        EXPECT_STREQ(js.joystick_caps.name, "Virtual Stick");
        // The next round expects no device at its first two polls and number 0 for the new one, so
        // this one must be gone entirely.
        stop_joysticks();
        detach(j);
    }
}

// The state has to tell "never searched" from "next search at tick 0". By signed difference,
// 0x80000000 and 0xFFFFFFFF both lie before 0, and the first search would be put off.
TEST_F(InputJoystickPoll, FreshStateSearchesAtOnceWhateverTheTickCount) {
    attach(plain_stick);
    for (uint32_t now : { 0u, 1u, 0x80000000u, 0xFFFFFFFFu }) {
        js = JoystickState{};
        EXPECT_TRUE(poll(now)) << "tick " << now;
    }
}

TEST_F(InputJoystickPoll, FoundJoystickReportsCapabilitiesAndPosition) {
    SDL_Joystick* j = attach(plain_stick);
    // The ends of the range come out exact, so they can be compared for equality: (2 * -32768 + 1)
    // / 65535 = -1 and (2 * 32767 + 1) / 65535 = 1.
    SDL_JoystickSetVirtualAxis(j, 0, -32768);
    SDL_JoystickSetVirtualAxis(j, 1, 32767);
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_LEFTUP);
    press(j, 2, true);
    JoystickReading r;
    ASSERT_TRUE(poll_joystick(js, &r, 10));
    EXPECT_EQ(js.joystick_caps.button_count, 4u);
    EXPECT_TRUE(js.joystick_caps.has_x_axis);
    EXPECT_TRUE(js.joystick_caps.has_y_axis);
    EXPECT_TRUE(js.joystick_caps.has_hat);
    EXPECT_EQ(r.x, -1.0);
    EXPECT_EQ(r.y, 1.0);
    // Button numbers count from 0 and each is one bit: button 2 gives 1 << 2 = 4.
    EXPECT_EQ(r.buttons, 4u);
    EXPECT_EQ(r.hat, hat_left | hat_up);
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_CENTERED);
    ASSERT_TRUE(poll_joystick(js, &r, 11));
    EXPECT_EQ(r.hat, 0u);
}

TEST_F(InputJoystickPoll, ButtonHeldWhenFoundIsNotAPressUntilReleasedAndPressedAgain) {
    SDL_Joystick* j = attach(plain_stick);
    press(j, 0, true);
    // This tick both finds the joystick and sees the button down for the first time. Only a change
    // from up to down may count, and no earlier state is known here.
    tick(100);
    ASSERT_EQ(js.joystick_id, 0);
    EXPECT_EQ(match.state, static_cast<uint32_t>(Ready));
    tick(110);
    EXPECT_EQ(match.state, static_cast<uint32_t>(Ready));
    press(j, 0, false);
    tick(120);
    EXPECT_EQ(match.state, static_cast<uint32_t>(Ready));

    // Each new press: start, pause, resume; a press in Won starts the next stage.
    struct Step { MatchState before; MatchState after; int32_t stage_change; };
    // The state is set by hand before each press, so Won is tested without playing a stage to its
    // end; it is the one start here that raises the stage number.
    constexpr Step steps[] = { { Ready, Running, 0 }, { Running, Paused, 0 },
                               { Paused, Running, 0 }, { Won, Running, 1 } };
    uint32_t now = 130;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "press in state " << s.before);
        match.state = s.before;
        const int32_t stage = match.stage;
        press(j, 0, true);
        tick(now += 10);
        EXPECT_EQ(match.state, static_cast<uint32_t>(s.after));
        EXPECT_EQ(match.stage, stage + s.stage_change);
        tick(now += 10);  // still held: nothing more
        EXPECT_EQ(match.state, static_cast<uint32_t>(s.after));
        press(j, 0, false);
        tick(now += 10);
    }
    // Other buttons neither start nor pause.
    press(j, 1, true);
    press(j, 3, true);
    tick(now += 10);
    EXPECT_EQ(match.state, static_cast<uint32_t>(Running));
}

TEST_F(InputJoystickPoll, ButtonHeldWhileTheWindowComesBackIsNotAPress) {
    SDL_Joystick* j = attach(plain_stick);
    tick(100);
    ASSERT_EQ(js.joystick_id, 0);
    match.state = Running;
    // Losing the window pauses a running match.
    on_activate(match, out, js, false, 110);
    ASSERT_EQ(match.state, static_cast<uint32_t>(Paused));
    press(j, 0, true);  // pressed while another window is active
    // Coming back must take the button as already seen. Otherwise the tick at 510 would find it
    // newly down and resume the match the player left paused.
    on_activate(match, out, js, true, 500);
    tick(510);
    EXPECT_EQ(match.state, static_cast<uint32_t>(Paused));
    press(j, 0, false);
    tick(520);
    press(j, 0, true);
    tick(530);
    EXPECT_EQ(match.state, static_cast<uint32_t>(Running));
}

TEST_F(InputJoystickPoll, DetachedJoystickIsDroppedAtOnceAndAnotherFoundUnderTheLimit) {
    SDL_Joystick* first = attach(plain_stick);
    SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_DOWN);
    tick(5000);  // the search that finds it sets the next one for 6000
    ASSERT_EQ(js.joystick_id, 0);
    EXPECT_EQ(match.stick_heading, Down);

    // The poll that finds the device gone clears the id and the stick's direction together, so no
    // direction stays held by a joystick that is not there.
    detach(first);
    tick(5010);
    EXPECT_EQ(js.joystick_id, -1);
    EXPECT_EQ(match.stick_heading, -1);

    SDL_Joystick* second = attach(hatless_stick);
    SDL_JoystickSetVirtualAxis(second, 0, -32768);
    // The limit still runs from the search at 5000, not from the drop at 5010: 5999 is too early
    // and 6000 is due.
    tick(5999);
    EXPECT_EQ(js.joystick_id, -1);
    tick(6000);
    ASSERT_EQ(js.joystick_id, 0);
    EXPECT_STREQ(js.joystick_caps.name, "Hatless Stick");
    EXPECT_EQ(js.joystick_caps.button_count, 3u);
    EXPECT_FALSE(js.joystick_caps.has_hat);
    EXPECT_EQ(match.stick_heading, Left);
}

TEST_F(InputJoystickPoll, SecondDeviceIsUsedWhenItIsTheOnlyOneLeft) {
    SDL_Joystick* first = attach(plain_stick);
    attach(hatless_stick);
    ASSERT_TRUE(poll(100));
    EXPECT_EQ(js.joystick_id, 0);
    detach(first);
    // This poll drops the first device but may not search yet, as the last search was at 100; the
    // second device waits until 1100 though it was attached all along.
    EXPECT_FALSE(poll(200));
    ASSERT_TRUE(poll(1100));
    EXPECT_EQ(js.joystick_id, 0);  // device numbers close up as devices leave
    EXPECT_STREQ(js.joystick_caps.name, "Hatless Stick");
}

TEST_F(InputJoystickPoll, HatStickAndPadSteerThePlayer) {
    struct Case {
        const char* what;
        const VirtualDevice* device;
        int axis;  // -1: none
        Sint16 axis_value;
        Uint8 hat;
        int button;  // -1: none; a second button for pad diagonals in button2
        int button2;
        int32_t heading;
    };
    // Of two directions held at once, the diagonals here give the later in the order up, right,
    // down, left: right-down is Down, right-up is Right, down-left is Left. A hat or d-pad
    // direction goes before the stick, which counts only while the hat is centred or missing.
    const Case cases[] = {
        { "hat up", &plain_stick, -1, 0, SDL_HAT_UP, -1, -1, Up },
        { "hat right-down", &plain_stick, -1, 0, SDL_HAT_RIGHTDOWN, -1, -1, Down },
        { "hat right-up", &plain_stick, -1, 0, SDL_HAT_RIGHTUP, -1, -1, Right },
        { "hat centred, stick up", &plain_stick, 1, -32768, SDL_HAT_CENTERED, -1, -1, Up },
        { "hat right outweighs stick up", &plain_stick, 1, -32768, SDL_HAT_RIGHT, -1, -1, Right },
        { "no hat, stick left", &hatless_stick, 0, -32768, 0, -1, -1, Left },
        { "no hat, stick down", &hatless_stick, 1, 32767, 0, -1, -1, Down },
        { "stick inside the dead zone", &hatless_stick, 1, 10000, 0, -1, -1, -1 },
        // (2v + 1) / 65535 passes 0.34 between 11140 and 11141, -0.34 between -11141 and -11142.
        { "stick at the dead zone's edge, down", &hatless_stick, 1, 11140, 0, -1, -1, -1 },
        { "stick just beyond it, down", &hatless_stick, 1, 11141, 0, -1, -1, Down },
        { "stick at the dead zone's edge, up", &hatless_stick, 1, -11141, 0, -1, -1, -1 },
        { "stick just beyond it, up", &hatless_stick, 1, -11142, 0, -1, -1, Up },
        { "one axis, stick right", &one_axis_stick, 0, 32767, 0, -1, -1, Right },
        { "pad d-pad up", &virtual_pad, -1, 0, 0, pad_dpad_up, -1, Up },
        { "pad d-pad down-left", &virtual_pad, -1, 0, 0, pad_dpad_down, pad_dpad_left, Left },
        { "pad left stick down", &virtual_pad, 1, 32767, 0, -1, -1, Down },
        { "pad d-pad outweighs stick", &virtual_pad, 1, 32767, 0, pad_dpad_up, -1, Up },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart_run(arena, match, out);
        start_or_advance(arena, match, out, 0.0);  // Running, heading Right
        // Each round polls at tick 1000, so a state kept from the round before would still be
        // under its search limit and find nothing.
        js = JoystickState{};
        SDL_Joystick* j = attach(*c.device);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(j, c.axis, c.axis_value);
        // Only a device that has a hat can be given a hat value; the cases for the others leave it
        // at 0.
        if (c.device->hats > 0) SDL_JoystickSetVirtualHat(j, 0, c.hat);
        if (c.button >= 0) press(j, c.button, true);
        if (c.button2 >= 0) press(j, c.button2, true);
        tick(1000);
        EXPECT_EQ(js.joystick_id, 0);
        EXPECT_EQ(match.stick_heading, c.heading);
        // The goat heads Right after the start, so only Up and Down are queued as turns; Left and
        // Right change stick_heading alone. The test for >= 0 comes first to keep "no direction"
        // (-1) out of perpendicular.
        const bool turns = c.heading >= 0 && perpendicular(c.heading, Right);
        EXPECT_EQ(match.goats[player_goat].pending_turn, turns ? c.heading : -1);
        stop_joysticks();
        detach(j);
    }
}

TEST_F(InputJoystickPoll, PadSouthButtonIsButtonOne) {
    SDL_Joystick* pad = attach(virtual_pad);
    JoystickReading r;
    ASSERT_TRUE(poll_joystick(js, &r, 10));
    EXPECT_STREQ(js.joystick_caps.name, "Virtual Pad");
    // The device was made with no hats at all: a pad reports one because its d-pad stands in for
    // it.
    EXPECT_TRUE(js.joystick_caps.has_hat);
    EXPECT_GT(js.joystick_caps.button_count, 4u);
    press(pad, 0, true);  // a:b0, the south face button
    ASSERT_TRUE(poll_joystick(js, &r, 20));
    EXPECT_EQ(r.buttons & 1u, 1u);
    press(pad, 0, false);
    press(pad, 1, true);
    press(pad, pad_dpad_up, true);  // the d-pad is the hat, not a button
    ASSERT_TRUE(poll_joystick(js, &r, 30));
    EXPECT_EQ(r.buttons & 1u, 0u);
    // Exactly 2, for button 1 alone: a d-pad press counted among the buttons would add a further
    // bit.
    EXPECT_EQ(r.buttons, 2u);
    EXPECT_EQ(r.hat, hat_up);
}

TEST_F(InputJoystickPoll, HeldDirectionQueuesOnceAndAgainOnlyAfterCentringOrChange) {
    SDL_Joystick* j = attach(plain_stick);
    start_or_advance(arena, match, out, 0.0);
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_UP);
    tick(10);
    ASSERT_EQ(match.goats[player_goat].pending_turn, Up);
    // The queued turn is taken away by hand, so a second one from the same held direction would
    // show at the next tick.
    match.goats[player_goat].pending_turn = NoHeading;
    tick(20);
    EXPECT_EQ(match.goats[player_goat].pending_turn, -1);
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_CENTERED);
    tick(30);
    EXPECT_EQ(match.stick_heading, -1);
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_UP);
    tick(40);
    EXPECT_EQ(match.goats[player_goat].pending_turn, Up);
    // Straight from up to down without a centred poll between: a changed direction counts as new.
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_DOWN);
    tick(50);
    EXPECT_EQ(match.goats[player_goat].pending_turn, Down);
}

TEST_F(InputJoystickPoll, DirectionHeldAcrossAStartCountsOnlyForANewStage) {
    // Held through Ready or a pause, the direction was already seen; a next-stage
    // start resets the remembered direction, so it turns the goat there.
    struct Case { MatchState from; int32_t pending_after_start; };
    constexpr Case cases[] = { { Ready, -1 }, { Paused, -1 }, { Won, Up }, { Lost, Up }, { Drawn, Up } };
    SDL_Joystick* j = attach(plain_stick);
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_UP);
    uint32_t now = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start from " << c.from);
        restart_run(arena, match, out);
        match.state = c.from;
        // The match is not running yet, so this tick only remembers Up and queues nothing.
        tick(now += 10);
        EXPECT_EQ(match.stick_heading, Up);
        EXPECT_EQ(match.goats[player_goat].pending_turn, -1);
        // From Won, Lost or Drawn, Enter starts a stage and forgets the remembered direction, so
        // the next tick takes the held Up as new. From Ready or Paused it is still remembered, and
        // nothing is queued.
        on_key_down(arena, match, out, Key::Enter, false, static_cast<double>(now));
        ASSERT_EQ(match.state, static_cast<uint32_t>(Running));
        tick(now += 10);
        EXPECT_EQ(match.goats[player_goat].pending_turn, c.pending_after_start);
    }
}

TEST_F(InputJoystickPoll, JoystickTestPrintsNameAndButtonsOrNothing) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_joystick_test(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    struct Case { const char* name; int buttons; const char* line; };
    // Names are cut to 31 bytes: "A virtual joystick with a rathe" is just that long. The accented
    // letter takes two bytes, so in the last case byte 31 would be the first half of the second
    // one, and the name stops at 30.
    const Case cases[] = {
        { "Wimbo Test Stick", 7, "Wimbo Test Stick: 7 buttons\n" },
        { "A virtual joystick with a rather long name", 0,
          "A virtual joystick with a rathe: 0 buttons\n" },
        // 31 bytes fit whole; at 32 the cut backs off rather than split a letter.
        { "Joystick number thirty-one \xC3\xA9\xC3\xA9", 12,
          "Joystick number thirty-one \xC3\xA9\xC3\xA9: 12 buttons\n" },
        { "Joystick number thirty-one x\xC3\xA9\xC3\xA9", 1,
          "Joystick number thirty-one x\xC3\xA9: 1 buttons\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VirtualDevice d = { c.name, false, 2, c.buttons, 0 };
        SDL_Joystick* j = attach(d);
        testing::internal::CaptureStdout();
        EXPECT_EQ(run_joystick_test(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        // The mode is run once for each name, so the device must leave before the next is
        // attached; otherwise two would be there to choose from.
        detach(j);
    }
}

TEST_F(InputJoystickPoll, JoystickTestModeWithoutJoystickExitsOneSilently) {
    // Virtual devices live only in the process that made them, and SetUp has skipped the test if a
    // real one is attached, so the started game finds none. The time limit of 60 s turns a hang
    // into a failure.
    const ProcessResult r = run_process(WIMBO_DASH_PATH, { "--joystick-test" }, {}, 60.0);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

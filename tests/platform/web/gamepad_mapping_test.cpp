// Gamepads of the standard mapping as the game's joystick: the left stick on the
// axis ranges, the south button as button 1, the d-pad as a hat; and what the
// game's own joystick rules make of that.
#include <gtest/gtest.h>
#include <cstring>
#include "input/joystick_input.h"
#include "platform/web/gamepad_mapping.h"

namespace {

struct Pad {
    double axes[4] = { 0, 0, 0, 0 };
    bool pressed[17] = {};
    GamepadSample sample(bool standard = true, int32_t axes_count = 4, int32_t buttons = 17) const {
        return GamepadSample{ "Xbox 360 Controller (STANDARD GAMEPAD Vendor: 045e Product: 028e)", standard, axes_count,
                              axes, buttons, pressed };
    }
};

}  // namespace

TEST(GamepadMapping, StandardPadsTurnByDpadOrStickAndStartWithTheSouthButton) {
    const struct {
        double x, y;
        int32_t held[2];  // buttons held, -1 for none
        Heading heading;
        bool button1;
    } cases[] = {
        { 0, 0, { -1, -1 }, NoHeading, false },
        { 0, 0, { pad_south_button, -1 }, NoHeading, true },
        { 0, 0, { pad_dpad_up, -1 }, Up, false },
        { 0, 0, { pad_dpad_down, -1 }, Down, false },
        { 0, 0, { pad_dpad_left, -1 }, Left, false },
        { 0, 0, { pad_dpad_right, pad_south_button }, Right, true },
        { -1, 0, { -1, -1 }, Left, false },
        { 1, 0, { -1, -1 }, Right, false },
        { 0, -1, { -1, -1 }, Up, false },
        { 0, 0.9, { -1, -1 }, Down, false },
        { 0.2, -0.2, { -1, -1 }, NoHeading, false },  // inside the dead zone
        { -1, 0, { pad_dpad_up, -1 }, Up, false },     // the d-pad before the stick
        { 0, 0, { pad_dpad_up, pad_dpad_down }, NoHeading, false },  // opposites cancel
        { 0, 0, { 1, 3 }, NoHeading, false },  // other face buttons are not button 1
    };
    for (const auto& c : cases) {
        Pad pad;
        pad.axes[0] = c.x;
        pad.axes[1] = c.y;
        for (int32_t b : c.held)
            if (b >= 0) pad.pressed[b] = true;
        const JoystickCaps caps = gamepad_capabilities(pad.sample());
        const JoystickReading r = gamepad_reading(pad.sample());
        EXPECT_EQ(joystick_direction(caps, r), c.heading) << c.x << "," << c.y << " " << c.held[0] << "," << c.held[1];
        EXPECT_EQ((r.buttons & 1u) != 0, c.button1) << c.held[0] << "," << c.held[1];
    }
}

TEST(GamepadMapping, CapabilitiesFollowWhatThePadHas) {
    Pad pad;
    const JoystickCaps full = gamepad_capabilities(pad.sample());
    EXPECT_EQ(full.button_count, 17u);
    EXPECT_TRUE(full.has_hat);
    EXPECT_TRUE(full.has_x_axis);
    EXPECT_TRUE(full.has_y_axis);
    EXPECT_EQ(strlen(full.name), 31u);
    EXPECT_EQ(strncmp(full.name, "Xbox 360 Controller (STANDARD G", 31), 0);
    // No standard mapping: the buttons are the pad's own and there is no d-pad to read.
    pad.pressed[pad_dpad_up] = true;
    const JoystickCaps own = gamepad_capabilities(pad.sample(false));
    EXPECT_FALSE(own.has_hat);
    EXPECT_EQ(gamepad_reading(pad.sample(false)).hat, 0u);
    // A pad with one axis has no usable vertical stick; one without axes none at all.
    const JoystickCaps one = gamepad_capabilities(pad.sample(false, 1));
    EXPECT_TRUE(one.has_x_axis);
    EXPECT_FALSE(one.has_y_axis);
    const JoystickCaps none = gamepad_capabilities(pad.sample(false, 0, 4));
    EXPECT_FALSE(none.has_x_axis);
    EXPECT_EQ(none.button_count, 4u);
}

TEST(GamepadMapping, AxesOutsideTheirRangeOrNotANumberStayOnTheRange) {
    const struct {
        double axis;
        uint32_t position;
    } cases[] = { { -1, 0 }, { 1, pad_axis_max }, { 0, 32768 }, { -7, 0 }, { 7, pad_axis_max }, { 0.0 / 0.0, 32768 } };
    for (const auto& c : cases) {
        Pad pad;
        pad.axes[0] = c.axis;
        EXPECT_EQ(gamepad_axis_step(pad.sample(), 0), c.position) << c.axis;
        EXPECT_EQ(gamepad_reading(pad.sample()).x, axis_deflection(c.position, 0, pad_axis_max)) << c.axis;
    }
}

TEST(GamepadMapping, AxesAtTheDeadZonesEdgeTurnAsAClassicJoystickOnTheSameSteps) {
    // The steps 43908 and 43909 of 0..65535 lie either side of the dead zone.
    const double inside = 43908.0 / 65535.0 * 2.0 - 1.0;
    const double outside = 43909.0 / 65535.0 * 2.0 - 1.0;
    const struct {
        double x, y;
        Heading heading;
    } cases[] = {
        { inside, 0, NoHeading }, { outside, 0, Right }, { -inside, 0, NoHeading }, { -outside, 0, Left },
        { 0, outside, Down },     { 0, -outside, Up },
        { 0.5, -0.5, Right },  // equal deflections go to the horizontal axis
    };
    for (const auto& c : cases) {
        Pad pad;
        pad.axes[0] = c.x;
        pad.axes[1] = c.y;
        EXPECT_EQ(joystick_direction(gamepad_capabilities(pad.sample(false)), gamepad_reading(pad.sample(false))),
                  c.heading)
            << c.x << "," << c.y;
    }
}

TEST(GamepadMapping, NamesAreCutBetweenCharacters) {
    // 30 ASCII bytes and a 2-byte character: the character does not fit and goes whole.
    const char* id = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\xC3\xA9xyz";
    bool pressed[1] = {};
    const JoystickCaps caps = gamepad_capabilities(GamepadSample{ id, false, 0, nullptr, 1, pressed });
    EXPECT_STREQ(caps.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    const JoystickCaps short_name = gamepad_capabilities(GamepadSample{ "Pad \xC3\xA9", false, 0, nullptr, 1, pressed });
    EXPECT_STREQ(short_name.name, "Pad \xC3\xA9");
}

// The pure joystick mapping: hat bits and stick deflections to headings, the
// dead zone, and the choice between hat and stick.
#include <gtest/gtest.h>
#include "core/heading.h"
#include "input/joystick_input.h"

namespace {

constexpr JoystickCaps caps_with(bool has_hat, bool has_x = true, bool has_y = true) {
    return JoystickCaps{ {}, 4, has_x, has_y, has_hat };
}

}  // namespace

TEST(InputJoystickMapping, HatBitsWithOppositesCancellingAndDiagonalsClockwise) {
    struct Case { uint32_t bits; int32_t heading; };
    constexpr Case cases[] = {
        { 0, -1 },
        { hat_up, Up },
        { hat_up | hat_right, Right },
        { hat_right, Right },
        { hat_down | hat_right, Down },
        { hat_down, Down },
        { hat_down | hat_left, Left },
        { hat_left, Left },
        { hat_up | hat_left, Up },
        { hat_up | hat_down, -1 },
        { hat_left | hat_right, -1 },
        { hat_up | hat_down | hat_right, Right },
        { hat_left | hat_right | hat_down, Down },
        { hat_up | hat_down | hat_left, Left },
        { 15, -1 },
        { 0xF0, -1 },  // bits that are no direction
    };
    for (const Case& c : cases) EXPECT_EQ(hat_heading(c.bits), c.heading) << "bits " << c.bits;
}

TEST(InputJoystickMapping, StickChoiceDeadZoneDiagonalsAndUnusableAxes) {
    struct Case { bool xu; double x; bool yu; double y; int32_t heading; };
    constexpr Case cases[] = {
        { true, 0.34, true, 0.0, -1 },     // the dead zone's edge is still centred
        { true, -0.34, true, 0.0, -1 },
        { true, 0.0, true, 0.34, -1 },
        { true, 0.3400001, true, 0.0, Right },
        { true, -0.3400001, true, 0.0, Left },
        { true, 0.5, true, -0.5, Right },  // equal deflections go to the horizontal axis
        { true, 0.4, true, -0.6, Up },
        { true, -0.9, true, 0.0, Left },
        { true, 0.0, true, 0.9, Down },
        { true, -0.6, true, 0.6, Left },
        { true, 0.35, true, -0.36, Up },
        { true, 0.2, true, 0.3, -1 },
        { false, 0.9, true, 0.5, Down },   // an unusable X axis is ignored
        { false, 0.9, true, 0.1, -1 },
        { true, 0.5, false, -5.0, Right }, // an unusable Y axis cannot outweigh X
        { false, -1.0, false, -1.0, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(stick_choice(c.xu, c.x, c.yu, c.y), c.heading)
            << "x " << c.x << (c.xu ? "" : " (unusable)") << " y " << c.y << (c.yu ? "" : " (unusable)");
}

TEST(InputJoystickMapping, AxisDeflectionEndsAndMiddle) {
    EXPECT_EQ(axis_deflection(0, 0, 100), -1.0);
    EXPECT_EQ(axis_deflection(100, 0, 100), 1.0);
    EXPECT_EQ(axis_deflection(50, 0, 100), 0.0);
    EXPECT_EQ(axis_deflection(1000, 1000, 3000), -1.0);
    EXPECT_EQ(axis_deflection(65535, 0, 65535), 1.0);
    // Computed as 2 * (p - min) / (max - min) - 1: one position off the edge of
    // the dead zone lands just outside it, its mirror just inside.
    EXPECT_GT(axis_deflection(67, 0, 100), 0.34);
    EXPECT_GT(axis_deflection(33, 0, 100), -0.34);
}

TEST(InputJoystickMapping, HatDecidesWhenPresentAndPointingOtherwiseTheStick) {
    struct Case { bool has_hat; uint32_t hat; double x, y; int32_t heading; };
    constexpr Case cases[] = {
        { true, hat_right, -1.0, 0.0, Right },           // the hat outweighs the stick
        { true, hat_up, 0.0, 0.0, Up },
        { true, 0, -1.0, 0.0, Left },                    // centred hat: the stick steers
        { true, hat_up | hat_down, 0.0, 1.0, Down },     // cancelled hat: the stick steers
        { true, 0, 0.0, 0.0, -1 },
        { false, hat_right, 0.0, -1.0, Up },             // no hat: its bits are not looked at
        { false, hat_left, 0.0, 0.2, -1 },
    };
    for (const Case& c : cases) {
        const JoystickReading r = { c.x, c.y, 0, c.hat };
        EXPECT_EQ(joystick_direction(caps_with(c.has_hat), r), c.heading)
            << (c.has_hat ? "hat " : "no hat ") << c.hat << " stick " << c.x << "," << c.y;
    }
    // A joystick without stick axes still steers with its hat; its axes are ignored.
    const JoystickCaps no_stick = caps_with(true, false, false);
    EXPECT_EQ(joystick_direction(no_stick, JoystickReading{ 1.0, 1.0, 0, hat_left }), Left);
    EXPECT_EQ(joystick_direction(no_stick, JoystickReading{ 1.0, 1.0, 0, 0 }), -1);
    // One axis alone steers: the missing one is never weighed against it.
    EXPECT_EQ(joystick_direction(caps_with(false, false, true), JoystickReading{ 0.9, 0.5, 0, 0 }), Down);
    EXPECT_EQ(joystick_direction(caps_with(false, true, false), JoystickReading{ -0.5, -0.9, 0, 0 }), Left);
}

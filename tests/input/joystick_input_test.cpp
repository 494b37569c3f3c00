// The pure joystick mapping: hat angles, d-pad bits, stick deflections and
// ranges to headings, and the choice between hat and stick.
#include <gtest/gtest.h>
#include "core/heading.h"
#include "input/joystick_input.h"

namespace {

constexpr JoystickCaps full_range_caps(uint32_t caps_bits) {
    return JoystickCaps{ {}, 4, 0, 65535, 0, 65535, caps_bits };
}

}  // namespace

TEST(InputJoystickMapping, HatAngleSectorsAndCentredValues) {
    struct Case { uint32_t pov; int32_t heading; };
    constexpr Case cases[] = {
        { 0, Up },         { 4499, Up },     { 4500, Right },  { 9000, Right },
        { 13499, Right },  { 13500, Down },  { 18000, Down },  { 22499, Down },
        { 22500, Left },   { 27000, Left },  { 31499, Left },  { 31500, Up },
        { 35999, Up },     { 36000, -1 },    { 65535, -1 },    { 0xFFFFFFFFu, -1 },
    };
    for (const Case& c : cases) EXPECT_EQ(hat_heading(c.pov), c.heading) << "angle " << c.pov;
}

TEST(InputJoystickMapping, HatBitsBecomeAnglesWithOppositesCancelling) {
    struct Case { uint32_t bits; uint32_t angle; };
    constexpr Case cases[] = {
        { 0, hat_centred },
        { hat_bit_up, 0 },
        { hat_bit_up | hat_bit_right, 4500 },
        { hat_bit_right, 9000 },
        { hat_bit_down | hat_bit_right, 13500 },
        { hat_bit_down, 18000 },
        { hat_bit_down | hat_bit_left, 22500 },
        { hat_bit_left, 27000 },
        { hat_bit_up | hat_bit_left, 31500 },
        { hat_bit_up | hat_bit_down, hat_centred },
        { hat_bit_left | hat_bit_right, hat_centred },
        { hat_bit_up | hat_bit_down | hat_bit_right, 9000 },
        { hat_bit_left | hat_bit_right | hat_bit_down, 18000 },
        { 15, hat_centred },
    };
    for (const Case& c : cases) EXPECT_EQ(hat_angle_from_bits(c.bits), c.angle) << "bits " << c.bits;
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

TEST(InputJoystickMapping, RawStickPositionsWithinTheCapabilityRanges) {
    struct Case { uint32_t xmin, xmax, ymin, ymax, x, y; int32_t heading; };
    constexpr Case cases[] = {
        { 0, 65535, 0, 65535, 32768, 32768, -1 },
        { 0, 65535, 0, 65535, 0, 32768, Left },
        { 0, 65535, 0, 65535, 65535, 32768, Right },
        { 0, 65535, 0, 65535, 32768, 0, Up },
        { 0, 65535, 0, 65535, 32768, 65535, Down },
        { 0, 100, 0, 100, 67, 50, Right },
        { 0, 100, 0, 100, 33, 50, -1 },
        { 0, 100, 0, 100, 66, 50, -1 },
        { 0, 100, 0, 100, 50, 32, Up },
        { 0, 0, 0, 65535, 0, 65535, Down },        // empty X range: Y alone steers
        { 0, 0, 0, 65535, 999999, 32768, -1 },
        { 500, 100, 0, 65535, 0, 0, Up },          // reversed range: unusable too
        { 0, 65535, 7, 7, 0, 0, Left },            // empty Y range: X alone steers
        { 0, 0, 0, 0, 0, 65535, -1 },              // both empty: the stick never steers
        { 9, 9, 10, 3, 65535, 0, -1 },
    };
    for (const Case& c : cases) {
        const JoystickCaps caps = { {}, 4, c.xmin, c.xmax, c.ymin, c.ymax, 0 };
        EXPECT_EQ(stick_heading_of(caps, c.x, c.y), c.heading)
            << "X " << c.xmin << ".." << c.xmax << " at " << c.x << ", Y " << c.ymin << ".."
            << c.ymax << " at " << c.y;
    }
}

TEST(InputJoystickMapping, HatDecidesWhenPresentAndNotCentredOtherwiseTheStick) {
    struct Case { uint32_t caps_bits; uint32_t pov; uint32_t x, y; int32_t heading; };
    constexpr Case cases[] = {
        { joycaps_haspov, 9000, 0, 32768, Right },      // the hat outweighs the stick
        { joycaps_haspov, 0, 32768, 32768, Up },
        { joycaps_haspov, 36000, 0, 32768, Left },      // centred hat: the stick steers
        { joycaps_haspov, 65535, 32768, 65535, Down },
        { joycaps_haspov, 65535, 32768, 32768, -1 },
        { 0, 9000, 32768, 0, Up },                      // no hat: its angle is not looked at
        { 0x0F, 9000, 32768, 0, Up },
    };
    for (const Case& c : cases) {
        const JoystickReading r = { c.x, c.y, 0, c.pov };
        EXPECT_EQ(joystick_direction(full_range_caps(c.caps_bits), r), c.heading)
            << "caps " << c.caps_bits << " angle " << c.pov;
    }
    // A joystick with two empty ranges still steers with its hat.
    const JoystickCaps no_stick = { {}, 2, 0, 0, 0, 0, joycaps_haspov };
    EXPECT_EQ(joystick_direction(no_stick, JoystickReading{ 0, 0, 0, 27000 }), Left);
    EXPECT_EQ(joystick_direction(no_stick, JoystickReading{ 0, 0, 0, 65535 }), -1);
}

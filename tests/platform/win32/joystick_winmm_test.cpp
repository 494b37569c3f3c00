// winmm's hat angles and axis positions as the joystick records carry them, and
// the headings the game's mapping makes of them: the edge values of the sectors
// and of the dead zone, in winmm's own terms.
#include <gtest/gtest.h>
#include "core/heading.h"
#include "input/joystick_input.h"
#include "platform/win32/joystick_winmm.h"

namespace {

// The heading of a hat angle as winmm reports it, through the conversion.
Heading heading_of_angle(uint32_t pov) { return hat_heading(winmm_hat_bits(pov)); }

// The heading of a hatless stick at (x, y) on its capability ranges, through the conversion.
Heading heading_of_stick(const WinmmAxisRanges& r, uint32_t x, uint32_t y) {
    const JoystickCaps caps = { {}, 4, winmm_axis_usable(r.x_min, r.x_max), winmm_axis_usable(r.y_min, r.y_max),
                                false };
    const JoystickReading reading = { winmm_axis(x, r.x_min, r.x_max), winmm_axis(y, r.y_min, r.y_max), 0, 0 };
    return joystick_direction(caps, reading);
}

}  // namespace

TEST(WinmmJoystick, HatAngleSectorsAndCentredValues) {
    struct Case { uint32_t pov; int32_t heading; };
    constexpr Case cases[] = {
        { 0, Up },         { 4499, Up },     { 4500, Right },  { 9000, Right },
        { 13499, Right },  { 13500, Down },  { 18000, Down },  { 22499, Down },
        { 22500, Left },   { 27000, Left },  { 31499, Left },  { 31500, Up },
        { 35999, Up },     { 36000, -1 },    { 65535, -1 },    { 0xFFFFFFFFu, -1 },
    };
    for (const Case& c : cases) EXPECT_EQ(heading_of_angle(c.pov), c.heading) << "angle " << c.pov;
}

TEST(WinmmJoystick, EveryAngleTurnsTheWayItsSectorSays) {
    // Each direction owns the 90-degree sector centred on it, the angles between
    // two going to the next one clockwise: table[((pov + 4500) / 9000) mod 4].
    constexpr Heading by_sector[4] = { Up, Right, Down, Left };
    for (uint32_t pov = 0; pov <= 0xFFFFu; pov++) {
        const Heading expected = pov <= winmm_hat_last_angle ? by_sector[((pov + 4500u) / 9000u) % 4u] : NoHeading;
        ASSERT_EQ(heading_of_angle(pov), expected) << "angle " << pov;
    }
}

TEST(WinmmJoystick, AnglesBecomeOneBitOrBothOfADiagonal) {
    struct Case { uint32_t pov; uint32_t bits; };
    constexpr Case cases[] = {
        { 0, hat_up },     { 4500, hat_up | hat_right },     { 9000, hat_right }, { 13500, hat_right | hat_down },
        { 18000, hat_down }, { 22500, hat_down | hat_left }, { 27000, hat_left }, { 31500, hat_left | hat_up },
        { 4499, hat_up },  { 4501, hat_right },               { 35999, hat_up },   { 36000, 0 },
        { winmm_hat_centred, 0 },
    };
    for (const Case& c : cases) EXPECT_EQ(winmm_hat_bits(c.pov), c.bits) << "angle " << c.pov;
}

TEST(WinmmJoystick, StickPositionsWithinTheCapabilityRanges) {
    struct Case { WinmmAxisRanges ranges; uint32_t x, y; int32_t heading; };
    constexpr WinmmAxisRanges full = { 0, 65535, 0, 65535 };
    constexpr WinmmAxisRanges hundred = { 0, 100, 0, 100 };
    constexpr Case cases[] = {
        { full, 32768, 32768, -1 },
        { full, 0, 32768, Left },
        { full, 65535, 32768, Right },
        { full, 32768, 0, Up },
        { full, 32768, 65535, Down },
        // The dead zone's edges on 0..65535: 2p/65535 - 1 passes +0.34 between
        // 43908 and 43909, -0.34 between 21627 and 21626.
        { full, 43908, 32768, -1 },
        { full, 43909, 32768, Right },
        { full, 21627, 32768, -1 },
        { full, 21626, 32768, Left },
        { full, 32768, 43909, Down },
        { full, 32768, 21626, Up },
        // Mirrored positions deflect equally on paper; the double arithmetic
        // decides, and it decides as it always did.
        { full, 65535, 0, Right },
        { full, 64511, 1024, Up },
        { hundred, 67, 50, Right },   // 2 * 67 / 100 - 1 comes out just above 0.34
        { hundred, 33, 50, -1 },      // and its mirror just inside
        { hundred, 66, 50, -1 },
        { hundred, 50, 32, Up },
        { hundred, 35, 66, -1 },
        { hundred, 30, 71, Down },    // the larger deflection wins
        { hundred, 75, 25, Right },   // equal deflections go to the horizontal axis
        { hundred, 71, 29, Up },      // equal on paper; Y's double lies further from 0
        { { 0, 0, 0, 65535 }, 0, 65535, Down },        // empty X range: Y alone steers
        { { 0, 0, 0, 65535 }, 999999, 32768, -1 },
        { { 500, 100, 0, 65535 }, 0, 0, Up },          // reversed range: unusable too
        { { 0, 65535, 7, 7 }, 0, 0, Left },            // empty Y range: X alone steers
        { { 0, 0, 0, 0 }, 0, 65535, -1 },              // both empty: the stick never steers
        { { 9, 9, 10, 3 }, 65535, 0, -1 },
        { { 1000, 3000, 1000, 3000 }, 1000, 2000, Left },
        { { 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu }, 0xFFFFFFFFu, 0x80000000u, Right },
    };
    for (const Case& c : cases) {
        const WinmmAxisRanges& r = c.ranges;
        EXPECT_EQ(heading_of_stick(r, c.x, c.y), c.heading)
            << "X " << r.x_min << ".." << r.x_max << " at " << c.x << ", Y " << r.y_min << ".." << r.y_max << " at "
            << c.y;
    }
}

TEST(WinmmJoystick, AxesAreZeroOnEmptyRangesAndTheEndsOnUsableOnes) {
    EXPECT_EQ(winmm_axis(5, 7, 7), 0.0);
    EXPECT_EQ(winmm_axis(5, 9, 3), 0.0);
    EXPECT_EQ(winmm_axis(3, 3, 9), -1.0);
    EXPECT_EQ(winmm_axis(9, 3, 9), 1.0);
    EXPECT_EQ(winmm_axis(6, 3, 9), 0.0);
}

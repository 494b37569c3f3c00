// One-finger gestures: swipes turn the swipe's way, taps are Enter, and the rest
// (pinches, wandering fingers, cancelled touches) does nothing.
#include <gtest/gtest.h>
#include <vector>
#include "platform/web/touch_gesture.h"

namespace {

struct Step {
    char what;  // b: began, m: moved, e: ended, c: cancelled
    int32_t finger;
    double x, y;
    int32_t fingers_down;  // for b
};

// What the steps make of it: the keys of turns and taps, in order.
std::vector<Key> play(const std::vector<Step>& steps) {
    TouchTracker t = {};
    std::vector<Key> keys;
    for (const Step& s : steps) {
        TouchResult r = { TouchOutcome::Nothing, Key::Other };
        if (s.what == 'b') touch_began(&t, s.finger, s.x, s.y, s.fingers_down);
        if (s.what == 'm') r = touch_moved(&t, s.finger, s.x, s.y);
        if (s.what == 'e') r = touch_ended(&t, s.finger, s.x, s.y);
        if (s.what == 'c') touch_cancelled(&t);
        if (r.outcome == TouchOutcome::Tap) {
            EXPECT_EQ(r.key, Key::Enter);
        }
        if (r.outcome != TouchOutcome::Nothing) keys.push_back(r.key);
    }
    return keys;
}

}  // namespace

TEST(TouchGesture, SwipesTurnAndTapsAreEnter) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<Key> keys;
    } cases[] = {
        { "tap", { { 'b', 1, 100, 100, 1 }, { 'e', 1, 103, 98, 0 } }, { Key::Enter } },
        { "tap that wandered a little", { { 'b', 1, 100, 100, 1 }, { 'm', 1, 108, 104, 1 }, { 'e', 1, 100, 108, 0 } },
          { Key::Enter } },
        { "swipe right", { { 'b', 1, 100, 100, 1 }, { 'm', 1, 130, 105, 1 }, { 'e', 1, 135, 105, 0 } }, { Key::Right } },
        { "swipe left", { { 'b', 1, 100, 100, 1 }, { 'm', 1, 60, 95, 1 }, { 'e', 1, 60, 95, 0 } }, { Key::Left } },
        { "swipe up", { { 'b', 1, 100, 100, 1 }, { 'm', 1, 95, 70, 1 }, { 'e', 1, 95, 70, 0 } }, { Key::Up } },
        { "swipe down", { { 'b', 1, 100, 100, 1 }, { 'm', 1, 110, 140, 1 }, { 'e', 1, 110, 140, 0 } }, { Key::Down } },
        { "a flick seen only as it ends", { { 'b', 1, 100, 100, 1 }, { 'e', 1, 100, 160, 0 } }, { Key::Down } },
        { "diagonal goes to the horizontal", { { 'b', 1, 0, 0, 1 }, { 'm', 1, -30, 30, 1 }, { 'e', 1, -30, 30, 0 } },
          { Key::Left } },
        { "one finger turns twice on its way",
          { { 'b', 1, 100, 100, 1 }, { 'm', 1, 130, 100, 1 }, { 'm', 1, 132, 70, 1 }, { 'e', 1, 132, 68, 0 } },
          { Key::Right, Key::Up } },
        { "too far for a tap, too short for a swipe", { { 'b', 1, 100, 100, 1 }, { 'e', 1, 115, 100, 0 } }, {} },
        { "a pinch is no gesture",
          { { 'b', 1, 100, 100, 1 }, { 'b', 2, 200, 200, 2 }, { 'm', 1, 40, 100, 2 }, { 'e', 1, 40, 100, 1 },
            { 'e', 2, 200, 200, 0 } },
          {} },
        { "two fingers at once", { { 'b', 1, 100, 100, 2 }, { 'e', 1, 100, 100, 1 } }, {} },
        { "cancelled by the system", { { 'b', 1, 100, 100, 1 }, { 'c', 1, 0, 0, 0 }, { 'e', 1, 100, 100, 0 } }, {} },
        { "another finger's end", { { 'b', 1, 100, 100, 1 }, { 'e', 7, 100, 100, 0 }, { 'e', 1, 100, 100, 0 } },
          { Key::Enter } },
        { "a new touch after a swipe", { { 'b', 1, 0, 0, 1 }, { 'm', 1, 40, 0, 1 }, { 'e', 1, 40, 0, 0 },
                                         { 'b', 2, 40, 0, 1 }, { 'e', 2, 40, 0, 0 } },
          { Key::Right, Key::Enter } },
    };
    for (const auto& c : cases) EXPECT_EQ(play(c.steps), c.keys) << c.name;
}

// A double-click soon after a touch is the player's taps; any other asks for
// fullscreen, one in the page's first second too (seen: a mouse's double-click
// right after the Ready frame came was taken for taps that never were).
TEST(DoubleClickFromTaps, OnlySoonAfterATouch) {
    const struct {
        double last_touch_ms, now_ms;
        bool from_taps;
    } cases[] = {
        { 0, 400, false },       // no touch yet, early in the page's life
        { 0, 60000, false },     // no touch yet
        { 5000, 5300, true },    // the second tap
        { 5000, 5999, true },
        { 5000, 6000, false },   // a second after the touch
        { 5000, 90000, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(double_click_from_taps(c.last_touch_ms, c.now_ms), c.from_taps) << c.last_touch_ms << " " << c.now_ms;
}

// Touch screens: one finger's way across the page as the game's keys. A swipe
// turns the goat the swipe's way as soon as it is long enough (and a finger that
// goes on in another direction turns it again); a touch that ends where it began
// is a tap. No browser calls here, so the classification is tested natively.
#pragma once
#include <cstdint>
#include "platform/keys.h"

// Lengths in CSS pixels, the same size on every screen.
constexpr double swipe_length = 24.0;  // a swipe turns once it has come this far
constexpr double tap_slop = 12.0;      // a tap may wander this far

struct TouchTracker {
    bool tracking;     // one finger is down and followed
    int32_t finger;    // its identifier
    double x, y;       // where the way being measured began
    double start_x, start_y;  // where the finger came down
    bool swiped;       // it has turned the goat, so lifting it is no tap
};

enum class TouchOutcome { Nothing, Turn, Tap };

struct TouchResult {
    TouchOutcome outcome;
    Key key;  // the arrow key of a turn
};

// A finger came down; a second finger while one is followed cancels the gesture
// (pinches are no swipes).
void touch_began(TouchTracker* t, int32_t finger, double x, double y, int32_t fingers_down);
// The followed finger moved: a turn once its way is a swipe.
TouchResult touch_moved(TouchTracker* t, int32_t finger, double x, double y);
// A finger was lifted: a turn when its last way is a swipe, a tap when it was the
// followed one and never swiped nor wandered beyond tap_slop.
TouchResult touch_ended(TouchTracker* t, int32_t finger, double x, double y);
// The system took the touch away (a call, a gesture of its own): nothing happens.
void touch_cancelled(TouchTracker* t);

// Taps in quick succession make a double-click too; those are the game's taps,
// not a request for fullscreen.
constexpr double touch_clicks_ms = 1000.0;
// Whether a double-click at now_ms comes from taps, given when a finger last
// came, moved or went (0 before any: the page's clock starts at 0 too).
bool double_click_from_taps(double last_touch_ms, double now_ms);

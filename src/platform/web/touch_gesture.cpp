// One-finger gestures: the direction of a swipe is its longer axis, as a stick's
// is (a diagonal goes to the horizontal).
#include "platform/web/touch_gesture.h"
#include <cmath>

namespace {

constexpr TouchResult nothing = { TouchOutcome::Nothing, Key::Other };

Key direction(double dx, double dy) {
    if (std::fabs(dx) >= std::fabs(dy)) return dx < 0 ? Key::Left : Key::Right;
    return dy < 0 ? Key::Up : Key::Down;
}

bool followed(const TouchTracker& t, int32_t finger) { return t.tracking && t.finger == finger; }

}  // namespace

void touch_began(TouchTracker* t, int32_t finger, double x, double y, int32_t fingers_down) {
    if (t->tracking || fingers_down > 1) {
        *t = TouchTracker{};
        return;
    }
    *t = TouchTracker{ true, finger, x, y, x, y, false };
}

TouchResult touch_moved(TouchTracker* t, int32_t finger, double x, double y) {
    if (!followed(*t, finger)) return nothing;
    const double dx = x - t->x, dy = y - t->y;
    if (std::hypot(dx, dy) < swipe_length) return nothing;
    t->x = x;
    t->y = y;
    t->swiped = true;
    return TouchResult{ TouchOutcome::Turn, direction(dx, dy) };
}

TouchResult touch_ended(TouchTracker* t, int32_t finger, double x, double y) {
    if (!followed(*t, finger)) return nothing;
    // The browser may pass over the last moves of a quick flick: its end counts too.
    const TouchResult last = touch_moved(t, finger, x, y);
    const bool tap = !t->swiped && std::hypot(x - t->start_x, y - t->start_y) <= tap_slop;
    *t = TouchTracker{};
    if (last.outcome == TouchOutcome::Turn) return last;
    return tap ? TouchResult{ TouchOutcome::Tap, Key::Enter } : nothing;
}

void touch_cancelled(TouchTracker* t) { *t = TouchTracker{}; }

bool double_click_from_taps(double last_touch_ms, double now_ms) {
    return last_touch_ms > 0 && now_ms - last_touch_ms < touch_clicks_ms;
}

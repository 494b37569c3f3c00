// Keys, activation and the timer's joystick phase: the only place where inputs
// become match operations.
#include "input/controls.h"

void request_turn(Match& m, Heading h) {
    if (m.state == Running) queue_turn(m, h);
}

InputEffect on_key_down(Arena& a, Match& m, MatchEvents* events, Key key, bool repeat,
                        double now_ms) {
    // Only the first key-down of a press counts, so holding P cannot flicker the pause.
    if (repeat) return { false, false };
    switch (key) {
    case Key::Enter:
    case Key::Space:
        start_or_advance(a, m, events, now_ms);
        return { true, false };
    case Key::Escape:
        return { false, true };
    case Key::Left: request_turn(m, Left); return { false, false };
    case Key::Up: request_turn(m, Up); return { false, false };
    case Key::Right: request_turn(m, Right); return { false, false };
    case Key::Down: request_turn(m, Down); return { false, false };
    case Key::P:
        if (m.state == Running) {
            pause_match(m, events);
        } else if (m.state == Paused) {
            start_or_advance(a, m, events, now_ms);
        }
        return { true, false };
    case Key::R:
        restart_run(a, m, events);
        return { true, false };
    case Key::Tap:
        // A tap pauses a running match; otherwise it does what Enter does.
        if (m.state == Running) {
            pause_match(m, events);
        } else {
            start_or_advance(a, m, events, now_ms);
        }
        return { true, false };
    case Key::Other:
        break;
    }
    return { true, false };
}

InputEffect on_activate(Match& m, MatchEvents* events, JoystickState& js, bool active,
                        uint32_t now_ticks_ms) {
    if (!active) {
        if (m.state == Running) pause_match(m, events);
    } else {
        // A button held while the window comes back is not a new press.
        JoystickReading reading;
        if (poll_joystick(js, &reading, now_ticks_ms)) js.joystick_buttons = reading.buttons;
    }
    return { true, false };
}

void on_timer_input(Arena& a, Match& m, MatchEvents* events, JoystickState& js,
                    uint32_t now_ticks_ms, double now_ms) {
    JoystickReading reading;
    if (!poll_joystick(js, &reading, now_ticks_ms)) {
        m.stick_heading = NoHeading;
        return;
    }
    if ((reading.buttons & 1u) != 0 && (js.joystick_buttons & 1u) == 0) {
        if (m.state == Running) {
            pause_match(m, events);
        } else {
            start_or_advance(a, m, events, now_ms);
        }
    }
    js.joystick_buttons = reading.buttons;

    const Heading h = joystick_direction(js.joystick_caps, reading);
    if (!is_heading(h)) {
        m.stick_heading = NoHeading;
    } else if (h != m.stick_heading) {
        // Remembered in every state, so a direction already held when the match
        // starts or resumes does not turn the goat until it changes.
        m.stick_heading = h;
        request_turn(m, h);
    }
}

uint32_t tick_period_needed(const Match& m, const JoystickState& js, bool active, uint32_t tick_period_ms) {
    const bool busy = active && (m.state == Running || js.joystick_id >= 0);
    return busy ? tick_period_ms : joystick_retry_ms;
}

// Keys, window activation and the joystick mapped to the match's operations:
// what each input does in each match state, and when it asks for a repaint.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"
#include "input/joystick_input.h"
#include "platform/keys.h"
#include "rules/match_rules.h"

// What the window has to do after an input.
struct InputEffect {
    bool repaint;  // invalidate the whole client area
    bool quit;     // close the window and end the program
};

// Queues the player's turn to h, only while Running and only perpendicular to its heading.
void request_turn(Match& m, Heading h);
// Handles a key-down; repeat is set for an auto-repeat, which is ignored entirely.
// now_ms is the step clock's reading, for a start or resume.
InputEffect on_key_down(Arena& a, Match& m, MatchEvents* events, Key key, bool repeat,
                        double now_ms);
// Handles the window gaining (active) or losing activation: losing pauses a
// running match; gaining takes the joystick's held buttons as already seen.
InputEffect on_activate(Match& m, MatchEvents* events, JoystickState& js, bool active,
                        uint32_t now_ticks_ms);
// The input phase of a timer tick, called only while the window is active:
// polls the joystick, then button 1, then the hat or the stick.
void on_timer_input(Arena& a, Match& m, MatchEvents* events, JoystickState& js,
                    uint32_t now_ticks_ms, double now_ms);

// How often the window's timer needs to tick: every tick_period_ms while the
// goats run or a joystick is read (only while active), otherwise once per
// joystick_retry_ms, which is all the search for a joystick needs; a tick
// behind another window does nothing at all.
uint32_t tick_period_needed(const Match& m, const JoystickState& js, bool active, uint32_t tick_period_ms);

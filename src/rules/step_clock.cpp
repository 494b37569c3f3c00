// The step clock: elapsed counter time becomes whole steps at the stage's speed.
// Time beyond 80 ms between two ticks is dropped, so one late tick never runs an
// unbounded number of enemy searches.
#include "rules/match_rules.h"
#include <cmath>

constexpr double catch_up_limit_ms = 80.0;

bool on_timer_clock(Arena& a, Match& m, MatchEvents* events, MatchState state_at_tick_start,
                    double now_ms) {
    if (m.state == Running) {
        const uint32_t steps_before = m.steps;
        double elapsed = std::fmin(now_ms - m.last_tick_ms, catch_up_limit_ms);
        double due = (m.steps_per_second / 1000.0) * elapsed + m.step_fraction;
        // NOTE: from stage 12102 on the speed is infinite, and infinity times a zero
        // elapsed time is NaN, which would stall the match for good; no time, no steps.
        if (std::isnan(due)) due = m.step_fraction;
        m.step_fraction = due;
        if (due >= 1.0) {
            do {
                m.step_fraction = due - 1.0;
                step_match(a, m, events);
                due = m.step_fraction;
            } while (due >= 1.0 && m.state == Running);
        }
        m.last_tick_ms = now_ms;
        if (m.steps != steps_before) return true;
    } else {
        m.last_tick_ms = now_ms;
    }
    return m.state != state_at_tick_start;
}

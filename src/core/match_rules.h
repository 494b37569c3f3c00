// The rules of the game: stage reset, start, pause, turns and one step of both
// goats, with the state machine Ready -> Running -> Paused / Won / Lost / Drawn.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"

struct Scenery;
struct SoundPlayer;

// What a match drives outside its own record. Either may be null: the self-check
// and the headless lab have no picture, and a silent match has no player.
struct MatchOutputs {
    Scenery* scenery;
    SoundPlayer* sound;
};

// Lays the current stage out afresh: empty grid, fresh backdrop, goats at the
// left wall heading Right, counters cleared, one random draw for opening_side.
void reset_stage(Arena& a, Match& m, const MatchOutputs& out);
// Back to start_stage with score 0, in Ready, sound stopped.
void restart_run(Arena& a, Match& m, const MatchOutputs& out);
// Starts or resumes (Ready, Paused), advances after Won, replays after Lost or
// Drawn; then Running with the running loop. Nothing while already Running.
// now_ms is the clock reading (time_now_ms) at the call.
void start_or_advance(Arena& a, Match& m, const MatchOutputs& out, double now_ms);
// Running -> Paused, sound stopped.
void pause_match(Match& m, const MatchOutputs& out);
// Queues the player's turn h when it is a heading perpendicular to its heading.
void queue_turn(Match& m, int32_t h);
// One step of both goats. Without sound no sound operation is called.
void step_match(Arena& a, Match& m, const MatchOutputs& out, bool with_sound);

// The step clock's phase of a timer tick: runs the steps due since the last tick
// (at most 80 ms worth) and says whether the window needs repainting.
// state_at_tick_start is state before the tick's input phase.
bool on_timer_clock(Arena& a, Match& m, const MatchOutputs& out, uint32_t state_at_tick_start,
                    double now_ms);

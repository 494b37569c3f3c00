// The rules of the game: stage reset, start, pause, turns and one step of both
// goats, with the state machine Ready -> Running -> Paused / Won / Lost / Drawn.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"

// Where steps painted trails into the image since the caller last cleared count,
// so that only those pixels need showing again: each marked position (its mark
// may also colour the pixel right of or below it), the first trail_mark_capacity
// one by one and all of them in a box.
constexpr int32_t trail_mark_capacity = 32;
struct TrailMarks {
    Position at[trail_mark_capacity];
    int32_t count;                     // marks since cleared; beyond the capacity only the box holds them
    int32_t left, top, right, bottom;  // positions round every mark, all four included
};

// What the match operations did beyond their own records, for the caller to apply
// in this order after each call: the stage reset first (its backdrop and picture),
// then the sound. Trail pixels go straight into image. A null MatchEvents records
// nothing: the self-check and the headless lab's traces need no picture or sound.
struct MatchEvents {
    ArenaImage* image;  // where trails are painted; null (or no pixels) when there is no picture
    bool stage_reset;   // the arena was laid out afresh for m.stage
    bool sound_changed; // the sound was asked to change: to sound (or NoSound, silence)
    SoundKind sound;    // the last kind asked for; RunningLoop repeats, the jingles play once
    TrailMarks trails;  // recorded only while there is an image
};

// Lays the current stage out afresh: empty grid, a stage reset recorded, goats at the
// left wall heading Right, counters cleared, one random draw for opening_side.
void reset_stage(Arena& a, Match& m, MatchEvents* events);
// Back to start_stage with score 0, in Ready, sound stopped.
void restart_run(Arena& a, Match& m, MatchEvents* events);
// Whether nothing of the run would be lost by starting it afresh (on an arena of
// another size, say): Ready at the run's first stage with a score of 0.
bool run_untouched(const Match& m);
// Starts or resumes (Ready, Paused), advances after Won, replays after Lost or
// Drawn; then Running with the running loop. Nothing while already Running.
// now_ms is the clock reading (time_now_ms) at the call.
void start_or_advance(Arena& a, Match& m, MatchEvents* events, double now_ms);
// Running -> Paused, sound stopped.
void pause_match(Match& m, MatchEvents* events);
// Queues the player's turn h when it is a heading perpendicular to its heading.
void queue_turn(Match& m, Heading h);
// One step of both goats.
void step_match(Arena& a, Match& m, MatchEvents* events);

// The step clock's phase of a timer tick: runs the steps due since the last tick
// (at most 80 ms worth) and says whether the window needs repainting.
// state_at_tick_start is state before the tick's input phase.
bool on_timer_clock(Arena& a, Match& m, MatchEvents* events, MatchState state_at_tick_start,
                    double now_ms);

// The game mode: the window, its surfaces and the 10 ms tick. Start-up returns
// with the window shown and its timer running; from then on the window's handlers
// (platform/window.h) run the game, and its tear-down runs when the loop ends,
// whether the backend blocks in its loop or the system calls the handlers.
#pragma once
#include <cstdint>
#include "app/match_effects.h"
#include "core/arena.h"
#include "core/match.h"
#include "input/joystick_input.h"
#include "platform/display.h"
#include "platform/window.h"
#include "render/picture_prefetch.h"
#include "render/scenery.h"
#include "render/screen.h"
#include "render/screen_damage.h"
#include "rules/match_rules.h"
#include "sound/sound.h"

// Everything the game mode owns between start-up and tear-down: the program
// behind the window. It must outlive every call that starts or drives it.
struct WindowOwner {
    Arena* arena;               // taken over at start-up, freed at tear-down
    Match* match;
    MatchEvents events;
    SoundPlayer sound;
    SoundBank* bank;            // the sounds, made once the first frame is up
    Scenery scenery;
    ScreenBuffer screen;
    JoystickState joystick;
    GameWindow window;
    ScreenDamage damage;        // what changed since the last paint
    PicturePrefetch prefetch;   // the worker the stage pictures search ahead with (render/stage_backdrop.h)
    bool first_frame_shown;     // the sound output and the search ahead start after it
    uint32_t tick_period;       // what the window's timer was last set to
    const char* program;        // the name the one-line messages begin with
    int exit_code;
    bool ended;                 // the tear-down has run
};

// Starts the game on an arena already sized from the monitor, with the platform
// started: both are the game's from here and end with its tear-down. True when
// the window is shown with its timer running (run_game_window next); false when
// the platform refused something the game cannot do without: one line on
// standard error naming program, everything already released, exit_code 1; or
// when the system asked the process to end meanwhile (platform/process.h): the
// scan and the first picture stop early, all is released, exit_code 0.
bool start_game(WindowOwner* g, Arena* arena, Match* match, SoundBank* bank, const MonitorInfo& monitor,
                const char* program);
// Hands the window to its loop. True when the game has ended by the return (a
// backend that blocks in its loop), exit_code then being the process's: 0 when
// the player closed the window, 1 when the loop failed. False when the system
// calls the handlers after the return; the tear-down then comes with the close.
bool run_game_window(WindowOwner* g);

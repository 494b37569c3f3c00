// Carrying out what the match operations recorded, for the game and the headless
// lab alike: the trails' damage, a stage reset's backdrop and picture, and the
// sound asked for. The sound is handed back as a request rather than played, so
// that the lab, which has no sound output, links no platform's audio.
#pragma once
#include "render/scenery.h"
#include "render/screen_damage.h"
#include "render/stage_backdrop.h"
#include "rules/match_rules.h"
#include "sound/sound.h"

// What one operation caused, once applied.
struct MatchEffects {
    bool stage_laid_out;  // a stage reset laid out m.stage afresh (its backdrop and picture, with a scenery)
    SoundRequest sound;   // for play_sound_request, or for a silent caller to drop
};

// Applies what events recorded in the order the operation caused it, and clears
// the record for the next operation: the trails the steps marked are damaged, a
// stage reset lays out the backdrop of m.stage and damages the whole layout.
// scenery (no picture) and damage (nothing painted part by part) may be null.
MatchEffects apply_match_events(const Arena& a, const Match& m, MatchEvents* events, Scenery* scenery,
                                ScreenDamage* damage);

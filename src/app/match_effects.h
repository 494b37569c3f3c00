// Carrying out what the match operations recorded: the stage's backdrop and
// picture after a reset, and the sound asked for, after every operation. The headless
// lab, which has no sound, lays out the backdrop the same way.
#pragma once
#include "render/scenery.h"
#include "render/stage_backdrop.h"
#include "rules/match_rules.h"
#include "sound/sound.h"

// Applies and clears events: first a stage reset (picture of m.stage, fresh
// backdrop), then the sound. scenery and sound may be null.
void apply_match_events(const Arena& a, const Match& m, MatchEvents* events, Scenery* scenery, SoundPlayer* sound);

// A stage's backdrop as a stage reset lays it out: the stage's picture under
// fresh graph paper. The game and the headless lab both draw it this way.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"
#include "render/scenery.h"
#include "rules/match_rules.h"

// What a stage reset needs drawn: the stage's picture brought up to date, then a
// fresh backdrop. Does nothing without a scenery.
void lay_out_backdrop(const Arena& a, Scenery* scenery, int32_t stage);
// Lays out the backdrop of m.stage when events recorded a stage reset, and
// clears the reset. scenery may be null.
void apply_stage_reset(const Arena& a, const Match& m, MatchEvents* events, Scenery* scenery);

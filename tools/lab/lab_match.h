// A match between a scripted player and the enemy, played without a window.
#pragma once
#include <cstdint>
#include <cstdio>
#include "lab/lab_options.h"
#include "render/scenery.h"
#include "rules/match_rules.h"

struct LabMatch {
    Arena arena;
    Match match;
    MatchEvents events;   // what the operations did, applied after each
    TurnList turns;
    double game_seconds;  // what the steps played would take in the game
    bool short_of_memory; // start_lab_match failed for want of memory, not for bad input
};

// Sizes the arena from the options' monitor, reads the turns and lays out the
// first stage (seeding and the generator state as the options say), started
// unless the options want it ready; scenery (null for none) gets the backdrops,
// pictures and trails. On failure writes the reason to err and returns false,
// holding nothing (short_of_memory tells a refused turns file from no memory).
bool start_lab_match(const SimOptions& o, Scenery* scenery, LabMatch* lab, FILE* err);
// Plays up to o.steps steps. Prints one line per step to log unless it is null,
// and stops at the first line log failed to take. Returns the number of steps played.
uint32_t play_lab_match(const SimOptions& o, Scenery* scenery, LabMatch* lab, FILE* log);
void end_lab_match(LabMatch* lab);
// The per-step line: i state stage score steps px py ph pt ex ey eh
// enemy_has_turned opening_side rng_state.
void print_step_line(FILE* f, uint32_t i, const Match& m);

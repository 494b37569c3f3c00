// The self-check mode: scripted scenarios against the game's own rules.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"

struct SoundBank;

// Runs every scenario in order on the given arena and match (fresh from start-up,
// no picture, no seeding) and returns 0, or the code of the first failed check.
// The arena must have at least 300 rows.
int32_t run_self_check(Arena& a, Match& m, SoundBank* bank);

// A stage's backdrop as a stage reset lays it out, and the operations on the
// stage pictures' record (render/scenery.h) that the game and the headless lab
// call: the scan, the composition at a stage start, the worker that searches
// ahead, the tear-down.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"
#include "render/picture_prefetch.h"
#include "render/scenery.h"
#include "rules/match_rules.h"

// Scans folder into the catalogue (render/stage_pictures.h), forgetting any
// earlier pictures; only the files' headers are read. The scenery's halt stops it.
void scan_stage_pictures(Scenery* scenery, const char* folder);
// Brings the arena image and the saved backdrop up to date for a stage. A new
// choice shows its picture, or the next lower one that decodes, down to the
// first; a stage start decodes within a budget of work (picture_stage_work),
// and when that is spent with no picture drawn the stage shows plain paper and
// the next stage start with the same choice goes on down the catalogue; the
// scenery's halt abandons the decode and shows plain paper. Takes
// the worker's search when it has this one, and asks it for the next stage's.
// A worker apart is not waited for: until it answers the stage shows plain paper.
void compose_stage_picture(const Arena& a, Scenery* scenery, int32_t stage);
// Starts p searching ahead for the stage after `stage`; nothing when the
// catalogue has fewer than two pictures (none can come next) or the worker is
// refused. p then belongs to the scenery until release_stage_pictures.
void start_searching_ahead(const Arena& a, Scenery* scenery, PicturePrefetch* p, int32_t stage);
// Where the system's worker is one apart (platform/picture_worker.h, the
// browser's), starts p so that every stage's search goes there, the first
// stage's included: before the first stage is composed. Nothing elsewhere, or
// without pictures. p then belongs to the scenery until release_stage_pictures.
void start_searching_apart(const Arena& a, Scenery* scenery, PicturePrefetch* p);
// Tends the worker apart; when the stage's picture was coming from it and has
// come, and bare tells that nothing is drawn over the backdrop yet (Ready), lays
// the backdrop out again with it. True then (the arena is to be repainted).
bool place_coming_picture(const Arena& a, Scenery* scenery, int32_t stage, bool bare);
// Tear-down: ends the worker, frees the names and the saved backdrop, zeroes the counts.
void release_stage_pictures(Scenery* scenery);
// What a stage reset needs drawn: the stage's picture brought up to date, then a
// fresh backdrop. Does nothing without a scenery.
void lay_out_backdrop(const Arena& a, Scenery* scenery, int32_t stage);
// Lays out the backdrop of m.stage when events recorded a stage reset, and
// clears the reset. scenery may be null.
void apply_stage_reset(const Arena& a, const Match& m, MatchEvents* events, Scenery* scenery);

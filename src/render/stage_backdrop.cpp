// The stage reset's drawing, composed here so that the backdrop and the stage
// pictures stay apart: the pictures are drawn over graph paper, never the reverse.
#include "render/stage_backdrop.h"
#include "render/stage_pictures.h"

void lay_out_backdrop(const Arena& a, Scenery* scenery, int32_t stage) {
    compose_stage_picture(a, scenery, stage);
    paint_backdrop(a, scenery);
}

void apply_stage_reset(const Arena& a, const Match& m, MatchEvents* events, Scenery* scenery) {
    if (events->stage_reset) lay_out_backdrop(a, scenery, m.stage);
    events->stage_reset = false;
}

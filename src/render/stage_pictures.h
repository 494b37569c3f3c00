// Stage pictures: JPEG files in the images folder, one per three stages, blended
// under the graph paper.
#pragma once
#include <cstdint>
#include "core/arena.h"

struct Scenery;

struct PictureCatalogue {
    char (*picture_names)[256];  // heap array of names, sorted; null when empty
    uint64_t picture_count;
    uint64_t picture_choice;     // pictures unlocked by the stage last composed
};

// Brings the arena image and the saved backdrop up to date for a stage.
void compose_stage_picture(const Arena& a, Scenery* scenery, int32_t stage);

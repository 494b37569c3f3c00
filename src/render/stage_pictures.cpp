// Choosing the stage's picture and composing it into the backdrop.
#include "render/scenery.h"

void compose_stage_picture(const Arena& a, Scenery* scenery, int32_t stage) {
    if (!scenery || !scenery->image.pixels) return;
    PictureCatalogue& cat = scenery->catalogue;
    uint64_t k = static_cast<uint64_t>((stage - 1) / 3 + 1);
    if (k > cat.picture_count) k = cat.picture_count;
    if (k == cat.picture_choice) return;
    (void)a;
    cat.picture_choice = k;
}

// The effects of the match on the picture, the damage and the sound, in the
// order the operations caused them.
#include "app/match_effects.h"

MatchEffects apply_match_events(const Arena& a, const Match& m, MatchEvents* events, Scenery* scenery,
                                ScreenDamage* damage) {
    const MatchEffects fx = { events->stage_reset, { events->sound_changed, events->sound } };
    if (damage) damage_trail_marks(damage, &events->trails);
    // NOTE: without a damage record the marks are dropped all the same: a record
    // never cleared would hold one box round every mark of the run.
    events->trails.count = 0;
    if (damage && events->stage_reset) damage_layout(damage);
    apply_stage_reset(a, m, events, scenery);
    events->sound_changed = false;
    return fx;
}

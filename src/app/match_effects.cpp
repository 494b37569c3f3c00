// The effects of the match on the picture and the sound, in the order the
// operations caused them.
#include "app/match_effects.h"

static void apply_sound(SoundPlayer* sound, SoundKind kind) {
    if (kind == NoSound) stop_sound(sound);
    else if (kind == RunningLoop) play_sound_loop(sound, kind);
    else play_sound_once(sound, kind);
}

void apply_match_events(const Arena& a, const Match& m, MatchEvents* events, Scenery* scenery, SoundPlayer* sound) {
    apply_stage_reset(a, m, events, scenery);
    if (events->sound_changed) apply_sound(sound, events->sound);
    events->sound_changed = false;
}

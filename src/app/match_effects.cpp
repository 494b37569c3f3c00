// The effects of the match on the picture and the sound, in the order the
// operations caused them.
#include "app/match_effects.h"

static void apply_sound_cue(SoundPlayer* sound, SoundCue cue) {
    switch (cue) {
    case SoundCue::Keep: break;
    case SoundCue::Stop: stop_sound(sound); break;
    case SoundCue::RunningLoop: play_sound_loop(sound, RunningLoop); break;
    case SoundCue::WinJingle: play_sound_once(sound, WinJingle); break;
    case SoundCue::LoseJingle: play_sound_once(sound, LoseJingle); break;
    }
}

void apply_match_events(const Arena& a, const Match& m, MatchEvents* events, Scenery* scenery, SoundPlayer* sound) {
    if (events->stage_reset) lay_out_backdrop(a, scenery, m.stage);
    apply_sound_cue(sound, events->sound);
    events->stage_reset = false;
    events->sound = SoundCue::Keep;
}

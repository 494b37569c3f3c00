// Applying what the match operations recorded: a stage reset lays out the
// backdrop, each sound cue becomes the request it names, and the record is
// cleared for the next operation.
#include <gtest/gtest.h>
#include <vector>
#include "app/match_effects.h"

namespace {

SoundBank bank;

TEST(MatchEffects, StageResetLaysOutAFreshBackdropOverTheTrails) {
    Arena a = {};
    ASSERT_TRUE(size_arena(&a, 858, 600));
    std::vector<uint32_t> pixels(arena_cells(a), trail_colours[0]);
    Scenery scenery = {};
    scenery.image.pixels = pixels.data();
    Match m;
    m.stage = 1;
    MatchEvents events = { &scenery.image, true, SoundCue::Keep, {} };
    apply_match_events(a, m, &events, &scenery, nullptr);
    EXPECT_EQ(pixels[cell_index(a, 0, 0)], border_colour);
    EXPECT_EQ(pixels[cell_index(a, 5, 5)], paper_colour);
    EXPECT_EQ(pixels[cell_index(a, 10, 5)], lattice_line_colour);
    EXPECT_FALSE(events.stage_reset);
    EXPECT_EQ(events.image, &scenery.image) << "the image stays for the next operation";

    // Without a reset the picture is left alone.
    pixels[cell_index(a, 5, 5)] = trail_colours[1];
    apply_match_events(a, m, &events, &scenery, nullptr);
    EXPECT_EQ(pixels[cell_index(a, 5, 5)], trail_colours[1]);
    free_arena(&a);
}

TEST(MatchEffects, EachSoundCueBecomesItsRequest) {
    const struct {
        SoundCue cue;
        int32_t kind, looping;
    } cases[] = {
        { SoundCue::Keep, WinJingle, 0 },  // what was asked before stays
        { SoundCue::Stop, 0, 0 },
        { SoundCue::RunningLoop, RunningLoop, 1 },
        { SoundCue::WinJingle, WinJingle, 0 },
        { SoundCue::LoseJingle, LoseJingle, 0 },
    };
    Arena a = {};
    Match m;
    for (const auto& c : cases) {
        SoundPlayer player = { &bank, WinJingle, 0 };
        MatchEvents events = { nullptr, false, c.cue, {} };
        apply_match_events(a, m, &events, nullptr, &player);
        EXPECT_EQ(player.kind, c.kind) << static_cast<int>(c.cue);
        EXPECT_EQ(player.looping, c.looping) << static_cast<int>(c.cue);
        EXPECT_EQ(events.sound, SoundCue::Keep);
    }
}

}  // namespace

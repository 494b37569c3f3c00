// Applying what the match operations recorded: a stage reset lays out the
// backdrop, each sound asked for becomes its request, and the record is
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
    MatchEvents events = { &scenery.image, true, false, NoSound, {} };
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

TEST(MatchEffects, EachSoundAskedForBecomesItsRequest) {
    const struct {
        bool changed;
        SoundKind asked;
        SoundKind kind;
        bool looping;
    } cases[] = {
        { false, LoseJingle, WinJingle, false },  // nothing asked: what was asked before stays
        { true, NoSound, NoSound, false },
        { true, RunningLoop, RunningLoop, true },
        { true, WinJingle, WinJingle, false },
        { true, LoseJingle, LoseJingle, false },
    };
    Arena a = {};
    Match m;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "changed " << c.changed << " kind " << c.asked);
        SoundPlayer player = { &bank, WinJingle, false };
        MatchEvents events = { nullptr, false, c.changed, c.asked, {} };
        apply_match_events(a, m, &events, nullptr, &player);
        EXPECT_EQ(player.kind, c.kind);
        EXPECT_EQ(player.looping, c.looping);
        EXPECT_FALSE(events.sound_changed);
    }
}

}  // namespace

// The player record: what the game asked to hear, kept whether or not the
// sound output took it, and refusals where there is nothing to play.
#include <gtest/gtest.h>
#include "sound/sound.h"

namespace {

SoundBank bank;

TEST(SoundPlayer, RecordsEachRequestAndReportsTheRefusalWithoutAnOutput) {
    SoundPlayer player{ &bank, 0, 0 };
    EXPECT_FALSE(play_sound_loop(&player, RunningLoop)) << "no output is open";
    EXPECT_EQ(player.kind, RunningLoop);
    EXPECT_EQ(player.looping, 1);
    EXPECT_FALSE(play_sound_once(&player, LoseJingle));
    EXPECT_EQ(player.kind, LoseJingle);
    EXPECT_EQ(player.looping, 0);
    stop_sound(&player);
    EXPECT_EQ(player.kind, 0);
    EXPECT_EQ(player.looping, 0);
}

TEST(SoundPlayer, WithoutPlayerOrBankNothingIsPlayed) {
    EXPECT_FALSE(play_sound_once(nullptr, WinJingle));
    EXPECT_FALSE(play_sound_loop(nullptr, RunningLoop));
    stop_sound(nullptr);
    SoundPlayer no_bank{ nullptr, WinJingle, 1 };
    EXPECT_FALSE(play_sound_loop(&no_bank, RunningLoop));
    EXPECT_EQ(no_bank.kind, 0) << "a refused request leaves silence on record";
}

}  // namespace

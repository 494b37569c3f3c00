// The player record: what the game asked to hear, kept whether or not the
// sound output took it, and refusals where there is nothing to play.
#include <gtest/gtest.h>
#include "sound/sound.h"

namespace {

SoundBank bank;

TEST(SoundPlayer, RecordsEachRequestAndReportsTheRefusalWithoutAnOutput) {
    SoundPlayer player{ &bank, NoSound, false };
    EXPECT_FALSE(play_sound_loop(&player, RunningLoop)) << "no output is open";
    EXPECT_EQ(player.kind, RunningLoop);
    EXPECT_TRUE(player.looping);
    EXPECT_FALSE(play_sound_once(&player, LoseJingle));
    EXPECT_EQ(player.kind, LoseJingle);
    EXPECT_FALSE(player.looping);
    stop_sound(&player);
    EXPECT_EQ(player.kind, NoSound);
    EXPECT_FALSE(player.looping);
}

TEST(SoundPlayer, WithoutPlayerOrBankNothingIsPlayed) {
    EXPECT_FALSE(play_sound_once(nullptr, WinJingle));
    EXPECT_FALSE(play_sound_loop(nullptr, RunningLoop));
    stop_sound(nullptr);
    SoundPlayer no_bank{ nullptr, WinJingle, true };
    EXPECT_FALSE(play_sound_loop(&no_bank, RunningLoop));
    EXPECT_EQ(no_bank.kind, NoSound) << "a refused request leaves silence on record";
}

}  // namespace

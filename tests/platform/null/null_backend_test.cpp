// The null backend keeps the promises of the platform headers that the handler
// tests lean on: a once-image sounds for its length on the null clock, a device is
// read only after its capabilities were asked and not after it was pulled.
#include <gtest/gtest.h>
#include <vector>
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/joystick_device.h"
#include "platform/null/null_control.h"
#include "sound/sound.h"

namespace {

TEST(NullBackend, OnceImageSoundsForItsLengthALoopUntilStopped) {
    null_reset_sound();
    null_set_clock(0, 0);
    std::vector<SoundBank> bank(1);
    synthesize_sound_bank(bank.data());
    const WavImage& jingle = bank[0].images[1];
    EXPECT_FALSE(play_wav(jingle.bytes, wav_image_bytes, false)) << "no output open";
    const char* reason = "";
    ASSERT_TRUE(open_audio(&reason));
    ASSERT_TRUE(play_wav(jingle.bytes, wav_image_bytes, false));
    // 22050 samples at 22050 a second: one second.
    null_advance_clock(999);
    EXPECT_TRUE(wav_playing());
    null_advance_clock(1);
    EXPECT_FALSE(wav_playing());
    ASSERT_TRUE(play_wav(jingle.bytes, wav_image_bytes, true));
    null_advance_clock(5000);
    EXPECT_TRUE(wav_playing());
    stop_wav();
    EXPECT_FALSE(wav_playing());
    EXPECT_EQ(null_sound_log().plays, 2);
    close_audio();
    null_refuse_audio(true);
    EXPECT_FALSE(open_audio(&reason));
    EXPECT_STRNE(reason, "");
    null_reset_sound();
}

TEST(NullBackend, JoystickIsReadOnlyOnceAskedAndNeverAfterItWasPulled) {
    null_unplug_all_joysticks();
    const JoystickCaps caps = { "Null Pad", 2, true, true, false };
    null_plug_joystick(2, caps);
    null_move_joystick(2, JoystickReading{ -0.8, 0.8, 1, 0 });
    JoystickReading r = {};
    EXPECT_FALSE(joystick_read_position(2, &r)) << "never asked";
    EXPECT_EQ(joystick_device_count(), 3u);
    JoystickCaps got = {};
    EXPECT_FALSE(joystick_capabilities(0, &got)) << "an empty slot";
    ASSERT_TRUE(joystick_capabilities(2, &got));
    EXPECT_STREQ(got.name, "Null Pad");
    ASSERT_TRUE(joystick_read_position(2, &r));
    EXPECT_EQ(r.x, -0.8);
    EXPECT_EQ(r.buttons, 1u);
    null_unplug_joystick(2);
    EXPECT_FALSE(joystick_read_position(2, &r));
    null_plug_joystick(2, caps);
    EXPECT_FALSE(joystick_read_position(2, &r)) << "plugged again, but not asked again";
    stop_joysticks();
    EXPECT_FALSE(null_joysticks_started());
    EXPECT_FALSE(joystick_capabilities(2, &got)) << "stopped until the next count";
    null_unplug_all_joysticks();
}

}  // namespace

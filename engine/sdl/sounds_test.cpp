/*
 * Checks the generated clips as plain sample data first, then plays them through SoundPlayer. The
 * player tests share a fixture that supplies the log and picks SDL's dummy audio driver, so they
 * need no sound hardware.
 */
#include "engine/sdl/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/sdl/sound_player.h"

namespace pool {
namespace {

TEST(GeneratedSounds, EveryNamedSoundIsShortAndAudible) {
  for (const char* name : {"cue", "ball", "wall", "pocket", "click"}) {
    SoundClip c = MakeSound(name);
    EXPECT_GT(c.Seconds(), 0.03f) << name;
    EXPECT_LT(c.Seconds(), 0.5f) << name;
    int peak = 0;
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Finish scales the peak to 0.8 of full scale; the tolerance of 2 covers rounding to integers.
    EXPECT_NEAR(peak, 0.8 * 32767, 2) << name;
    // The last sample is scaled by 1/176 at the default rate, so it cannot exceed about 149.
    EXPECT_LT(std::abs(c.samples.back()), 200) << name;  // fades out, no click
  }
  EXPECT_TRUE(MakeSound("no such").samples.empty());
  EXPECT_NE(MakeSound("ball").samples, MakeSound("wall").samples);
  EXPECT_EQ(MakeSound("cue", 22050).sample_rate, 22050);
}

class SoundPlayerTest : public ::testing::Test {
 protected:
  // The final 0 means do not overwrite: a driver already chosen in the environment stays in force.
  // It must be set before Open starts the audio.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
  Log log;
};

TEST_F(SoundPlayerTest, PlaysNamedClipsAndRefusesUnknownOnes) {
  SoundPlayer player(log);
  ASSERT_TRUE(player.Open());
  player.AddGeneratedClips();
  for (const char* name : {"cue", "ball", "wall", "pocket", "click"}) {
    EXPECT_TRUE(player.Play(name, 0.7f)) << name;
    EXPECT_TRUE(player.IsPlaying(name)) << name;
  }
  // A refused name must not be counted either.
  EXPECT_FALSE(player.Play("trumpet"));
  EXPECT_EQ(player.PlayCount("trumpet"), 0);
  player.Stop("ball");
  EXPECT_FALSE(player.IsPlaying("ball"));
  EXPECT_TRUE(player.IsPlaying("pocket"));
  player.StopAll();
  EXPECT_FALSE(player.IsPlaying("pocket"));
}

TEST_F(SoundPlayerTest, PlayingAgainRestartsTheClipOnItsChannel) {
  SoundPlayer player(log);
  ASSERT_TRUE(player.Open());
  player.AddGeneratedClips();
  EXPECT_TRUE(player.Play("click"));
  // The first click is still sounding here, so this call has to succeed on a busy clip and count a
  // second play.
  EXPECT_TRUE(player.Play("click"));
  EXPECT_EQ(player.PlayCount("click"), 2);
  EXPECT_TRUE(player.IsPlaying("click"));
}

TEST_F(SoundPlayerTest, MasterVolumeIsClampedAndSilenceStillSucceeds) {
  SoundPlayer player(log);
  player.SetMasterVolume(3);
  EXPECT_EQ(player.MasterVolume(), 1);
  player.SetMasterVolume(-1);
  EXPECT_EQ(player.MasterVolume(), 0);
  // Never opened: calls succeed quietly and are counted.
  player.AddClip("cue", MakeSound("cue"));
  EXPECT_TRUE(player.Play("cue"));
  // Without a device Play reports success and counts, yet nothing is sounding.
  EXPECT_FALSE(player.IsPlaying("cue"));
  EXPECT_EQ(player.PlayCount("cue"), 1);
  // Clips added before the device opens are ready once it does.
  ASSERT_TRUE(player.Open());
  player.SetMasterVolume(0.5f);
  EXPECT_TRUE(player.Play("cue"));
  EXPECT_TRUE(player.IsPlaying("cue"));
}

}  // namespace
}  // namespace pool

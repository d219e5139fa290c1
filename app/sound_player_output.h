#pragma once
// The window's audio as the sound hub's output. Header only, so that the app
// library does not need SDL; the program that opens the window includes it:
//
//   SoundPlayer player(log);  player.Open();  player.AddGeneratedClips();
//   SoundPlayerOutput output(player);
//   engine.Context<AppAudio>().output = &output;

#include "app/sound_output.h"
#include "engine/sdl/sound_player.h"

namespace pool {

class SoundPlayerOutput : public SoundOutput {
 public:
  explicit SoundPlayerOutput(SoundPlayer& player) : player_(player) {}
  void Play(const std::string& clip, float volume) override { player_.Play(clip, volume); }
  void Stop(const std::string& clip) override { player_.Stop(clip); }
  void SetMasterVolume(float volume) override { player_.SetMasterVolume(volume); }
  float MasterVolume() const override { return player_.MasterVolume(); }

 private:
  SoundPlayer& player_;
};

}  // namespace pool

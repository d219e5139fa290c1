#pragma once
// Where the interface sounds go. The window plugs its audio in; without a
// window (tests, --headless) a silent output takes the calls and keeps a count,
// so every call still succeeds.

#include <map>
#include <string>

namespace pool {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  /// Plays a named clip from its start at `volume` (0..1), restarting it when it plays.
  virtual void Play(const std::string& clip, float volume) = 0;
  virtual void Stop(const std::string& clip) = 0;
  /// The volume of the whole app: 1 with the sound setting on, 0 with it off.
  virtual void SetMasterVolume(float volume) = 0;
  virtual float MasterVolume() const = 0;
};

/// Hears nothing; remembers what it was asked (for tests and headless runs).
class SilentSoundOutput : public SoundOutput {
 public:
  void Play(const std::string& clip, float) override { ++plays[clip]; }
  void Stop(const std::string& clip) override { ++stops[clip]; }
  void SetMasterVolume(float volume) override { master = volume; }
  float MasterVolume() const override { return master; }

  std::map<std::string, int> plays;
  std::map<std::string, int> stops;
  float master = 1;
};

/// The device's sound output, reached as engine.Context<AppAudio>().
struct AppAudio {
  /// The window's audio, or null for the silent one.
  SoundOutput* output = nullptr;
  SilentSoundOutput silent;
  SoundOutput& out() { return output != nullptr ? *output : silent; }
};

}  // namespace pool

#pragma once
// Named clips played through SDL_mixer: each clip has a channel of its own, so
// playing a clip again restarts it instead of overlapping, and a master volume
// scales everything. Without an audio device every call still succeeds and
// nothing is heard (the game must not stop for a missing sound card).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine/sdl/sounds.h"

struct Mix_Chunk;

namespace pool {

class SoundPlayer {
 public:
  explicit SoundPlayer(Log& log) : log_(log) {}
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  /// Opens the audio device; false (logged) when there is none, after which the
  /// player stays silent.
  bool Open();
  void Close();
  bool IsOpen() const { return open_; }

  /// Adds or replaces a named clip.
  void AddClip(const std::string& name, const SoundClip& clip);
  /// Adds every generated sound ("cue", "ball", "wall", "pocket", "click", ...).
  void AddGeneratedClips();
  bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }

  /// Plays a clip from its start at a volume 0..1 (restarting it when it is
  /// already playing). False, with a log line, for an unknown name.
  bool Play(const std::string& name, float volume = 1.0f);
  void Stop(const std::string& name);
  void StopAll();
  bool IsPlaying(const std::string& name) const;

  void SetMasterVolume(float volume);
  float MasterVolume() const { return master_; }
  /// How many times a clip was started (kept also when silent).
  int PlayCount(const std::string& name) const;

 private:
  struct Clip {
    SoundClip source;
    std::vector<uint8_t> device_bytes;
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
    float volume = 1;
    int plays = 0;
  };
  void Prepare(Clip& clip);
  void ApplyVolume(const Clip& clip);

  Log& log_;
  bool open_ = false;
  int device_rate_ = 44100;
  int device_channels_ = 2;
  float master_ = 1;
  std::map<std::string, Clip> clips_;
  int next_channel_ = 0;
};

}  // namespace pool

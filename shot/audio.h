#pragma once
// The in-match sound player: the table's named sounds, each on a source of its
// own. A name outside the table plays the source used last again.

#include <functional>
#include <string>

namespace pool {

class Audio {
 public:
  /// Where a source's sound goes: (source name, volume 0..1).
  using Output = std::function<void(const std::string& source, float volume)>;

  explicit Audio(Output output = {}) : output_(std::move(output)) {}

  /// Plays the sound of `name` ("cue", "ball", "wall", "pocket", "button",
  /// "move") at `volume`; any other name replays the last source at `volume`.
  void PlayAudio(const std::string& name, float volume);

  /// The source played last; empty before the first sound.
  const std::string& audio_clip() const { return audio_clip_; }

 private:
  Output output_;
  std::string audio_clip_;
};

}  // namespace pool

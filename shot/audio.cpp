#include "shot/audio.h"

#include <array>

namespace pool {

void Audio::PlayAudio(const std::string& name, float volume) {
  static constexpr std::array<const char*, 6> kSources = {"button", "wall", "ball", "cue", "pocket", "move"};
  for (const char* source : kSources)
    if (name == source) audio_clip_ = source;
  if (audio_clip_.empty()) return;  // nothing played yet: no source to repeat
  if (output_) output_(audio_clip_, volume);
}

}  // namespace pool

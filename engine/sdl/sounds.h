#pragma once
// Short sounds made in code, so nothing large sits in the repository: the
// table's "cue", "ball", "wall" and "pocket", and the interface "click".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

struct SoundClip {
  int sample_rate = 44100;
  std::vector<int16_t> samples;  // mono
  float Seconds() const { return sample_rate > 0 ? static_cast<float>(samples.size()) / sample_rate : 0; }
};

/// The names MakeSound knows.
const std::vector<std::string>& GeneratedSoundNames();
/// The generated clip of a name; an empty clip for an unknown name.
SoundClip MakeSound(std::string_view name, int sample_rate = 44100);

}  // namespace pool

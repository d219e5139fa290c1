#pragma once
// Particles drawn to a target: a `ParticleEmitter` plays a particle system
// and shows it in the device's world view while it plays; a
// `ParticleToTarget` pulls each live particle of its system toward a target so
// that it arrives there at the end of its life (coins flying to a balance).

#include <array>
#include <cstdint>

#include "engine/component.h"
#include "engine/view/scene.h"

namespace pool {

/// A particle system on an object. Its particles live in world units.
class ParticleEmitter : public Component {
 public:
  ParticleSystem particles;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }

 protected:
  void OnFrame() override;
  void OnDeactivate() override;

 private:
  void Show(bool on);
  bool playing_ = false;
  bool shown_ = false;
};

class ParticleToTarget : public Component {
 public:
  /// The read buffer every ParticleToTarget of the device shares: 1000 records.
  struct Shared {
    std::array<Particle, 1000> particles;
  };

  SceneObject* Target = nullptr;
  /// The system pulled; the object's own emitter when null.
  ParticleEmitter* system = nullptr;
  /// Particles read this frame.
  int32_t count = 0;

  /// p' = t - (t - p) x remaining life / start life, for each particle.
  static void PullTowards(Particle* particles, int32_t count, Vec3 target);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace pool

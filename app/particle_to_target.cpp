/*
 * Plays a particle system in the world view and bends its particles toward a target. Each frame
 * ParticleToTarget copies the live particles into the shared buffer, moves them and writes them
 * back.
 */
#include "app/particle_to_target.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/view/world_view.h"

namespace pool {

void ParticleEmitter::Play() {
  playing_ = true;
  Show(true);
}

void ParticleEmitter::Stop() {
  playing_ = false;
  Show(false);
}

void ParticleEmitter::OnFrame() {
  if (playing_) particles.Update(engine().clock().deltaTime());
}

void ParticleEmitter::OnDeactivate() { Stop(); }

void ParticleEmitter::Show(bool on) {
  // Keeps the system in the draw list at most once, however often Play or Stop is called.
  if (on == shown_) return;
  DrawList<ParticleSystem>& drawn = engine().Context<WorldView>().scene.particles;
  if (on) drawn.push_back(&particles);
  else drawn.Remove(&particles);
  shown_ = on;
}

// The share is the life left. With target 10, position 4 and life 1 of 2, the share is 0.5 and the
// new position is 10 - 6 x 0.5 = 7. A zero lifetime gives share 0, which puts the particle on the
// target.
void ParticleToTarget::PullTowards(Particle* particles, int32_t n, Vec3 t) {
  for (int32_t i = 0; i < n; ++i) {
    Particle& p = particles[i];
    const float share = p.lifetime > 0 ? p.life / p.lifetime : 0;
    p.position = t - (t - p.position) * share;
  }
}

void ParticleToTarget::OnFirstFrame() {
  if (system == nullptr) system = object().Get<ParticleEmitter>();
  if (system == nullptr) {
    engine().log().Warning("ParticleToTarget on " + object().name + ": no particle system; switched off");
    SetEnabled(false);
    return;
  }
  system->Play();
}

void ParticleToTarget::OnFrame() {
  if (system == nullptr || Target == nullptr) return;
  Shared& shared = engine().Context<Shared>();
  count = static_cast<int32_t>(system->particles.GetParticles(shared.particles.data(), shared.particles.size()));
  // The particles live in world units, as the target's position is given.
  PullTowards(shared.particles.data(), count, Target->transform().position());
  system->particles.SetParticles(shared.particles.data(), static_cast<size_t>(count));
}

}  // namespace pool

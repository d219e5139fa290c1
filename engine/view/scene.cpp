/*
 * Flattens a scene into plain numbers that can be compared between frames, and steps the particles
 * a scene may show. Burst and Follow both add particles through Spawn; Update then moves, fades
 * and drops them. The particle vector stays in birth order, and the cap in Spawn and the
 * oldest-first copies of GetParticles and SetParticles rely on that.
 */
#include "engine/view/scene.h"

#include <algorithm>
#include <cmath>

namespace pool {

namespace {

void Put(std::vector<float>& out, Vec3 v) { out.insert(out.end(), {v.x, v.y, v.z}); }
void Put(std::vector<float>& out, gfx::Color c) { out.insert(out.end(), {c.r, c.g, c.b, c.a}); }

}  // namespace

void AppendSceneRecord(const SceneView& scene, std::vector<float>& out) {
  // Each part starts with its count, so items moving from one part to the
  // next never read the same.
  out.push_back(scene.show_table ? 1.0f : 0.0f);
  out.push_back(static_cast<float>(scene.balls.size()));
  for (const BallView& b : scene.balls) {
    if (!b.visible) continue;
    out.insert(out.end(), {static_cast<float>(b.number), b.radius});
    Put(out, b.position);
    Put(out, b.rotation_deg);
  }
  out.push_back(scene.cue.visible ? 1.0f : 0.0f);
  if (scene.cue.visible) {
    const CueView& c = scene.cue;
    Put(out, c.tip);
    Put(out, c.direction);
    out.insert(out.end(), {c.length, c.tip_radius, c.butt_radius});
  }
  out.push_back(static_cast<float>(scene.lines.size()));
  for (const LineRenderer* line : scene.lines) {
    if (!line->enabled || line->PositionCount() < 2) {
      // A lone 0 holds the place of an undrawn line; a drawn one starts with 2 or more.
      out.push_back(0);
      continue;
    }
    out.insert(out.end(), {static_cast<float>(line->PositionCount()), line->width, line->loop ? 1.0f : 0.0f});
    Put(out, line->color);
    for (const Vec3& p : line->Points()) Put(out, p);
  }
  out.push_back(static_cast<float>(scene.particles.size()));
  for (const ParticleSystem* ps : scene.particles) {
    out.push_back(static_cast<float>(ps->Particles().size()));
    for (const Particle& p : ps->Particles()) {
      // Velocity and life left are not recorded: they show only through position, colour and size.
      Put(out, p.position);
      Put(out, p.color);
      out.push_back(p.size);
    }
  }
}


void ParticleSystem::Spawn(Vec3 at, Vec3 velocity) {
  // The front is the oldest particle, so at the cap it makes room for the new one.
  if (particles_.size() >= max_particles) particles_.erase(particles_.begin());
  Particle p;
  p.position = at;
  p.velocity = velocity;
  p.color = color;
  p.size = start_size;
  p.life = p.lifetime = lifetime;
  particles_.push_back(p);
}

void ParticleSystem::Burst(Vec3 at, int count) {
  if (!active) return;
  std::uniform_real_distribution<float> angle(0, 6.2831853f), up(0.3f, 1.0f), mag(0.4f, 1.0f);
  for (int i = 0; i < count; ++i) {
    float a = angle(rng_), u = up(rng_), m = mag(rng_) * speed;
    // Gives the direction length 1: u = 0.6 makes h = 0.8, so m alone sets the speed.
    float h = std::sqrt(std::max(0.0f, 1 - u * u));
    Spawn(at, Vec3{std::cos(a) * h, u, std::sin(a) * h} * m);
  }
}

void ParticleSystem::Follow(Vec3 at, float per_unit) {
  if (!active) return;
  if (!has_last_) {
    has_last_ = true;
    last_ = at;
    carry_ = 0;
    Spawn(at, {});
    return;
  }
  Vec3 d = at - last_;
  float len = Length(d);
  float step = 1.0f / std::max(per_unit, 0.01f);
  // carry_ is the distance walked since the last particle. At 4 per unit the step is 0.25; with
  // 0.1 carried and 0.2 walked, one lands at 0.15 and carry_ becomes 0.05.
  float t = step - carry_;
  while (t <= len) {
    Spawn(last_ + d * (t / len), {});
    t += step;
  }
  carry_ = len - (t - step);
  last_ = at;
}

void ParticleSystem::Update(float dt) {
  for (Particle& p : particles_) {
    p.life -= dt;
    p.velocity.y += gravity * dt;
    p.position = p.position + p.velocity * dt;
    // The share of life left: at half, the default size is 0.25 * 0.7 = 0.175.
    float k = std::max(0.0f, p.life / p.lifetime);
    p.size = start_size * (0.4f + 0.6f * k);
    p.color.a = color.a * k;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life <= 0; }),
                   particles_.end());
}

size_t ParticleSystem::GetParticles(Particle* out, size_t max) const {
  const size_t n = std::min(max, particles_.size());
  std::copy_n(particles_.begin(), n, out);
  return n;
}

void ParticleSystem::SetParticles(const Particle* in, size_t count) {
  std::copy_n(in, std::min(count, particles_.size()), particles_.begin());
}

}  // namespace pool

#pragma once
// What the 3D pass draws in one frame: the balls, the cue, world-space lines
// and particles. Game code keeps these up to date; the renderer only reads them.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/view/math3d.h"

namespace pool {

struct BallView {
  int number = 0;              // picks the ball's picture
  Vec3 position;          // centre, table units
  Vec3 rotation_deg;      // Euler angles (z, then x, then y)
  bool visible = true;
  float radius = 0.5251675f;
};

/// The cue: a rod from its tip back along `direction` (towards the butt).
struct CueView {
  bool visible = false;
  Vec3 tip;
  Vec3 direction{-1, 0, 0};  // from the tip to the butt
  float length = 15.5f;
  float tip_radius = 0.12f;
  float butt_radius = 0.25f;
};

/// A polyline in world space, set point by point like the aim guide expects.
class LineRenderer {
 public:
  bool enabled = true;
  gfx::Color color{1, 1, 1, 1};
  float width = 0.08f;
  bool loop = false;  // joins the last point back to the first

  void SetPositionCount(int n) { points_.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  int PositionCount() const { return static_cast<int>(points_.size()); }
  /// Out-of-range indices are ignored.
  void SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < PositionCount()) points_[i] = p;
  }
  Vec3 GetPosition(int i) const { return i >= 0 && i < PositionCount() ? points_[i] : Vec3{}; }
  void SetPositions(std::vector<Vec3> points) { points_ = std::move(points); }
  const std::vector<Vec3>& Points() const { return points_; }

 private:
  std::vector<Vec3> points_;
};

struct Particle {
  Vec3 position;
  Vec3 velocity;
  gfx::Color color;
  float size = 0.2f;
  float life = 0;      // seconds left
  float lifetime = 1;  // seconds at birth
};

/// Simple world-space particles: bursts (a pocket effect) and trails that emit
/// behind a moving point (a ball). Stepped by engine time.
class ParticleSystem {
 public:
  explicit ParticleSystem(uint32_t seed = 1) : rng_(seed) {}

  bool active = true;
  gfx::Color color{1.0f, 0.85f, 0.3f, 1};
  float start_size = 0.25f;
  float lifetime = 0.6f;
  float speed = 3.0f;       // burst speed
  float gravity = -6.0f;    // along y
  size_t max_particles = 2000;

  /// Sends out `count` particles from a point in random upward directions.
  void Burst(Vec3 at, int count);
  /// Trail: call every frame with the followed point; emits along the path
  /// walked since the last call, `per_unit` particles per table unit.
  void Follow(Vec3 at, float per_unit = 6.0f);
  /// Forgets the followed point, so the next Follow starts a new trail.
  void StopFollowing() { has_last_ = false; }
  void Update(float dt);
  void Clear() { particles_.clear(); has_last_ = false; }
  const std::vector<Particle>& Particles() const { return particles_; }

 private:
  void Spawn(Vec3 at, Vec3 velocity);
  std::mt19937 rng_;
  std::vector<Particle> particles_;
  Vec3 last_;
  bool has_last_ = false;
  float carry_ = 0;
};

struct SceneView {
  std::vector<BallView> balls;
  CueView cue;
  std::vector<const LineRenderer*> lines;      // drawn when enabled, with 2 or more points
  std::vector<const ParticleSystem*> particles;
  bool show_table = true;
};

}  // namespace pool

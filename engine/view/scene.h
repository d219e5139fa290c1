#pragma once
// What the 3D pass draws in one frame: the balls, the cue, world-space lines
// and particles. Game code keeps these up to date; the renderer only reads them.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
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

template <class T>
class DrawList;

/// Carried by everything the 3D pass draws through a pointer: the lists that
/// hold it. Its destruction takes it out of them, so an item freed in the
/// middle of a frame (its view destroyed by a scene change, say) is never
/// drawn afterwards. A copy starts in no list.
template <class T>
class DrawLinks {
 public:
  DrawLinks() = default;
  DrawLinks(const DrawLinks&) {}
  DrawLinks& operator=(const DrawLinks&) { return *this; }
  ~DrawLinks() {
    for (DrawList<T>* list : lists_) list->Forget(this);
  }

 private:
  friend class DrawList<T>;
  std::vector<DrawList<T>*> lists_;
};

/// The items of one kind a scene draws, in drawing order. An item may be
/// listed more than once; Remove takes every entry of it.
template <class T>
class DrawList {
 public:
  using const_iterator = typename std::vector<const T*>::const_iterator;

  DrawList() = default;
  DrawList(std::initializer_list<const T*> items) { Add(items.begin(), items.end()); }
  DrawList(const DrawList& other) { Add(other.items_.begin(), other.items_.end()); }
  DrawList& operator=(const DrawList& other) {
    if (this != &other) {
      clear();
      Add(other.items_.begin(), other.items_.end());
    }
    return *this;
  }
  DrawList& operator=(std::initializer_list<const T*> items) {
    clear();
    Add(items.begin(), items.end());
    return *this;
  }
  ~DrawList() { clear(); }

  /// Null is not listed.
  void push_back(const T* item) {
    if (item == nullptr) return;
    items_.push_back(item);
    links_.push_back(&item->drawn_);
    item->drawn_.lists_.push_back(this);
  }
  void Remove(const T* item) {
    if (item == nullptr) return;
    Forget(&item->drawn_);
    std::vector<DrawList*>& lists = item->drawn_.lists_;
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  }
  void clear() {
    for (DrawLinks<T>* links : links_) {
      std::vector<DrawList*>& lists = links->lists_;
      lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    }
    items_.clear();
    links_.clear();
  }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T* operator[](size_t i) const { return items_[i]; }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  friend class DrawLinks<T>;
  template <class It>
  void Add(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }
  // Every entry of the item carrying `links`; its own list of lists is left to the caller.
  void Forget(const DrawLinks<T>* links) {
    for (size_t i = items_.size(); i-- > 0;) {
      if (links_[i] != links) continue;
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  std::vector<const T*> items_;
  std::vector<DrawLinks<T>*> links_;  // links_[i] is items_[i]'s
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
  friend class DrawList<LineRenderer>;
  std::vector<Vec3> points_;
  mutable DrawLinks<LineRenderer> drawn_;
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
  /// Copies up to `max` live particles into `out`, oldest first; returns how many.
  size_t GetParticles(Particle* out, size_t max) const;
  /// Writes `count` particles back over the oldest live ones (after a
  /// GetParticles whose records were changed); extra records are ignored.
  void SetParticles(const Particle* in, size_t count);

 private:
  friend class DrawList<ParticleSystem>;
  void Spawn(Vec3 at, Vec3 velocity);
  std::mt19937 rng_;
  std::vector<Particle> particles_;
  Vec3 last_;
  bool has_last_ = false;
  float carry_ = 0;
  mutable DrawLinks<ParticleSystem> drawn_;
};

struct SceneView {
  std::vector<BallView> balls;
  CueView cue;
  DrawList<LineRenderer> lines;  // drawn when enabled, with 2 or more points
  DrawList<ParticleSystem> particles;
  /// The table (and the balls' shadows on it) only where a scene shows it:
  /// under a screen that covers it, it is not drawn at all.
  bool show_table = false;
};

/// Appends what the 3D pass would draw of `scene` as plain numbers (the table's
/// flag, the shown balls, the cue, the drawn lines and the live particles): two
/// scenes with equal records draw the same picture under the same camera.
void AppendSceneRecord(const SceneView& scene, std::vector<float>& out);

}  // namespace pool

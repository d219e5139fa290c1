#pragma once
// Decorations that turn: `Rotate` spins an object about the world's vertical
// at 100 degrees a second from the angles it started with, `RotateObject`
// turns an object at its own speeds about its axes, and `Rotateshine` turns a
// shine about z while it breathes in size.

#include "core/math.h"
#include "engine/component.h"

namespace pool {

class Rotate : public Component {
 public:
  /// World rotation angles (x, y, z) in degrees, taken from the object at its first frame.
  Vec3 angle;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

class RotateObject : public Component {
 public:
  /// Degrees a second about x, y and z.
  Vec3 rotateSpeed;

 protected:
  void OnFrame() override;
};

class Rotateshine : public Component {
 public:
  /// The breathing's phase.
  float step = 0;
  /// The shine's size at rest.
  float scale = 1.245547f;

 protected:
  void OnFrame() override;
};

}  // namespace pool

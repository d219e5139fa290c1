#pragma once
// A camera that orbits an object on drag: dragging sideways turns the object
// about its vertical, dragging up and down tilts the camera between 0 and 60
// degrees, the camera always looking at the world's origin; untouched, the
// object turns slowly on its own. Pointer positions are canvas units.

#include "core/math.h"
#include "engine/component.h"

namespace pool {

class RotateCameraScript : public Component {
 public:
  /// Degrees per canvas unit dragged (0.4 from the first frame).
  float _sensitivity = 0;
  Vec3 _mouseReference, _mouseOffset, _rotation;
  bool _isRotating = false;
  /// The camera's object; it is tilted and turned to look at the origin.
  SceneObject* cameraObj = nullptr;
  /// The camera's pitch, degrees.
  float x = 0;

 protected:
  void OnFirstFrame() override { _sensitivity = 0.4f; }
  void OnFrameEnd() override;
};

}  // namespace pool

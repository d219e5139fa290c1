#pragma once
// What a finger drags: `DragAnim` scrolls an image's picture on its own,
// `DragMask` follows the pointer while dragged, and `DragPanel` moves the
// avatar crop panel over its parent and has the crop mask applied when the
// drag ends.

#include <optional>

#include "core/math.h"
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace pool {

class DragAnim : public Component {
 public:
  /// The picture's vertical offset.
  float t = 0;
  /// Seconds per picture height scrolled.
  float speed = 1;

 protected:
  void OnFrameEnd() override;
};

class DragMask : public Component, public PointerHandler {
 public:
  /// Its own rect transform, taken when it is created.
  LayoutRect* rect = nullptr;

  bool TakesDrag() const override { return true; }
  /// Each drag event moves it by the pointer's move, so it stays under the finger.
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override { Move(e.delta); }
  void OnEndDrag(const PointerEventData& e) override { Move(e.delta); }

 protected:
  void OnCreate() override;

 private:
  void Move(Vec2 canvasMove);
};

/// The avatar crop screen as its panel's drag sees it: the mask is applied
/// to the picture under the panel when a drag ends.
class CropMask {
 public:
  virtual ~CropMask() = default;
  virtual void ApplyMaskAndroid() = 0;
};

class DragPanel : public Component, public PointerHandler {
 public:
  /// The parent's rect the pointer is projected onto (null: the parent has none).
  LayoutRect* m_DraggingPlane = nullptr;
  /// The crop screen (may be null).
  CropMask* cropSystem = nullptr;
  /// The last projected pointer point.
  Vec3 previousPos;

  bool TakesDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  /// The first T on `object` or, going up, on its nearest ancestor; null for no object.
  template <class T>
  static T* FindInParents(const SceneObject* object) {
    for (const SceneObject* o = object; o != nullptr; o = o->parent())
      if (T* t = o->Get<T>()) return t;
    return nullptr;
  }

 private:
  /// The pointer on the dragging plane; none without one.
  std::optional<Vec3> Project(const PointerEventData& e) const;
};

}  // namespace pool

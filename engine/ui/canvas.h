#pragma once
// The root of a UI tree and the placement of its objects. A Canvas lays its
// children out in canvas units (the 16:9 layout: 1280 x 720, origin at the
// bottom left, y up); each UI object's rect transform places it inside its
// parent, and its local scale scales it (and everything under it) about its
// pivot. Canvas groups fade and lock whole branches.

#include <vector>

#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

namespace pool {

/// An RGBA colour, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  static Color Bytes(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Canvas : public Component {
 public:
  /// Drawn straight over the screen, or placed before a camera (so that 3D
  /// effects can show above it). The window draws both over the scene.
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Higher orders draw on top and take the pointer first.
  int drawOrder = 0;
  /// The canvas's size in canvas units.
  Vec2 referenceResolution{1280, 720};
};

/// Fades and locks its object and everything under it.
class FadeGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

/// The topmost Canvas above (or on) an object; null when it is not in a UI tree.
Canvas* CanvasOf(const SceneObject& object);
/// The object's rectangle in its canvas's units, scales included.
Rect CanvasRect(const SceneObject& object);
/// A move in canvas units as the change of the object's own offset (its
/// parents' scales taken out); none along an axis whose scale is zero.
Vec2 CanvasToOffset(const SceneObject& object, Vec2 canvasMove);
/// The product of the alphas of the canvas groups on the object and above it.
float GroupAlpha(const SceneObject& object);
/// False when a canvas group on the object or above it is not interactable.
bool GroupsInteractable(const SceneObject& object);
/// False when a canvas group on the object or above it lets rays through.
bool GroupsBlockRaycasts(const SceneObject& object);

/// The objects of a canvas in drawing order (parents before children, later
/// siblings over earlier ones), active ones only.
std::vector<SceneObject*> DrawOrder(const Canvas& canvas);
/// Every live canvas of the engine, bottom first (by sorting order, then creation).
std::vector<Canvas*> CanvasesBottomUp(Engine& engine);

}  // namespace pool

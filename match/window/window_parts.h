#pragma once
// Builders the match window's views share: a rectangle placed from its
// parent's lower left corner, the gold labelled button, and the two checks
// each view makes on its own canvas.

#include <functional>
#include <string>

#include "core/math.h"

namespace pool {

class Engine;
class SceneObject;

namespace window_parts {

/// An object of `size` at `at`, measured from the parent's lower left corner.
SceneObject& Widget(Engine& engine, SceneObject& parent, const std::string& name, Vec2 at, Vec2 size);
/// A gold rounded button with a dark bold label (named name + "Label") that takes no presses itself.
SceneObject& GoldButton(Engine& engine, SceneObject& parent, const std::string& name, Vec2 at, Vec2 size,
                        const std::string& label, float fontSize, std::function<void()> onClick);
/// Shows or hides an object, touching it only when that changes.
void Show(SceneObject* o, bool on);
/// The pressed object lies under `root`.
bool IsUnder(const SceneObject* hit, const SceneObject* root);

}  // namespace window_parts
}  // namespace pool

#pragma once
// Small builders for the shop's screens made in code. Every object gets the
// name given, so tests and players find the same controls.

#include <functional>
#include <string>

#include "core/math.h"
#include "engine/ui/canvas.h"

namespace pool {

class Button;
class Engine;
class SceneObject;
class Text;

namespace shop_ui {

inline constexpr Color kCard{0.12f, 0.3f, 0.24f, 1};
inline constexpr Color kBuy{0.96f, 0.6f, 0.15f, 1};   ///< the orange of a buy button
inline constexpr Color kUse{0.25f, 0.7f, 0.3f, 1};    ///< the green of use and in use
inline constexpr Color kDark{0.1f, 0.1f, 0.1f, 1};
inline constexpr Color kLight{1, 1, 1, 1};
inline constexpr Color kGold{1, 0.85f, 0.3f, 1};

SceneObject& Panel(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, Color color);
/// An object without a picture, to group others.
SceneObject& Group(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at);
Text& Label(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, const std::string& text,
            float fontSize = 20, Color color = kLight);
/// A button with a bold dark label named "Label".
Button& MakeButton(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at,
                   const std::string& text, std::function<void()> onClick = {}, Color color = kBuy);

}  // namespace shop_ui
}  // namespace pool

#pragma once
// Small builders for the screens the app makes in code: a full-screen canvas,
// a coloured panel, a text label, a labelled button, labels and buttons that
// show localisation terms, an on/off switch and a slider. Every object gets the
// name given, so tests and players find the same controls.

#include <functional>
#include <string>

#include "core/math.h"
#include "engine/ui/canvas.h"

namespace pool {

class Button;
class Engine;
class SceneObject;
class Slider;
class Text;
class Toggle;

namespace screen {

/// The app's colours.
inline constexpr Color kBackground{0.04f, 0.3f, 0.18f, 1};
inline constexpr Color kPanel{0.08f, 0.22f, 0.16f, 0.96f};
inline constexpr Color kButton{0.96f, 0.72f, 0.2f, 1};
inline constexpr Color kDark{0.1f, 0.1f, 0.1f, 1};
inline constexpr Color kLight{1, 1, 1, 1};

/// An object stretched over its parent (or the whole screen at the top).
SceneObject& FullScreen(Engine& engine, const std::string& name, SceneObject* parent);
/// A full-screen canvas drawn at `order`.
SceneObject& CanvasRoot(Engine& engine, const std::string& name, int order);
/// A rectangle of `size` at `at` (from the parent's centre) filled with `color`.
SceneObject& Panel(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, Color color);
Text& Label(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, const std::string& text,
            float fontSize = 26, Color color = kLight);
/// A yellow button with a dark bold label (the label object is named "Label").
Button& MakeButton(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at,
                   const std::string& text, std::function<void()> onClick = {});

/// A label showing the localisation term `term` (its English text when the
/// current language has none), following the language as it changes.
Text& Term(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, const std::string& term,
           float fontSize = 26, Color color = kLight);
/// MakeButton with its caption shown as a localisation term.
Button& TermButton(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at,
                   const std::string& term, std::function<void()> onClick);
/// An on/off switch: a grey track, green while on (the green object is "On").
Toggle& Switch(Engine& engine, const std::string& name, SceneObject* parent, Vec2 at);
/// A horizontal slider from `min` to `max`: a track, its "Fill" and a "Handle".
Slider& SliderBar(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at, float min,
                  float max);

}  // namespace screen
}  // namespace pool

#pragma once
// Routes the primary pointer (mouse or first finger, one and the same) and
// typed text to the UI tree of one device, reached as
// engine.Context<UiEventSystem>(). Positions are in canvas units.
//
// A press goes to the topmost element under the pointer that catches rays,
// then up its parents to the first handler that takes presses; moving more
// than kDragThreshold starts a drag on the first handler up the tree that
// takes drags (a scroll view under a button takes the drag, and the button's
// click is cancelled); a release over the pressed handler clicks it.

#include <optional>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace pool {

class Engine;

class UiEventSystem {
 public:
  static constexpr float kDragThreshold = 10;

  explicit UiEventSystem(Engine& engine) : engine_(engine) {}

  void PointerDown(Vec2 position);
  void PointerMove(Vec2 position);
  void PointerUp(Vec2 position);
  /// Typed UTF-8 text for the focused input field.
  void TypeText(const std::string& text);
  void PressKey(InputField::Key key);

  /// The topmost object under a point whose graphic catches rays; null when none.
  SceneObject* Raycast(Vec2 position) const;
  /// The pointer is over an element that catches rays.
  bool IsPointerOverObject() const;

  SceneObject* currentSelectedObject() const;
  void SetSelectedObject(SceneObject* object);
  InputField* FocusedField() const;

  void SetMetrics(const TextMetrics* metrics) { metrics_ = metrics; }
  /// The installed metrics, or an estimate (0.55 of the size per code point).
  const TextMetrics& metrics() const;

  /// Presses and releases the pointer at the middle of the object's rectangle,
  /// as a finger would (whatever lies on top takes it). False when the object
  /// is not in an active UI tree.
  bool Click(SceneObject& object);
  /// Click on the first active object with this name.
  bool ClickByName(const std::string& name);
  /// The text of the Text on (or under) the first active object with this name.
  std::optional<std::string> TextOf(const std::string& name) const;

  /// The pointer as game code reads it ("touch down this frame" and so on).
  struct Pointer {
    Vec2 position;
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    /// The current (or last) press began over an element that catches rays.
    bool pressBeganOverUi = false;
  };
  const Pointer& pointer() const { return pointer_; }
  /// Keys game code asks about by frame (Tab moves between fields; Back is
  /// Escape or the phone's back key; Up and Down are the arrow keys; F is the
  /// letter key).
  enum class KeyPress { Tab, Back, Up, Down, F, Count };
  void NoteKey(KeyPress key) { keys_[static_cast<int>(key)] = true; }
  bool KeyPressedThisFrame(KeyPress key) const { return keys_[static_cast<int>(key)]; }

  /// Clears the this-frame flags; the window loop calls it after each frame.
  void EndFrame();

 private:
  PointerHandler* HandlerOn(SceneObject& object, bool drag) const;
  SceneObject* FindHandler(SceneObject* from, bool drag) const;
  PointerHandler* Resolve(ObjectId id, bool drag) const;
  PointerEventData Data(Vec2 position) const;

  Engine& engine_;
  const TextMetrics* metrics_ = nullptr;
  Pointer pointer_;
  ObjectId press_target_ = 0;
  ObjectId drag_target_ = 0;
  ObjectId selected_ = 0;
  Vec2 press_position_;
  Vec2 last_position_;
  bool dragging_ = false;
  bool keys_[static_cast<int>(KeyPress::Count)] = {};
};

}  // namespace pool

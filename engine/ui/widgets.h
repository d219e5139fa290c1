#pragma once
// The widgets of the UI tree: images, texts, buttons, toggles, sliders, input
// fields and scroll views. Game code sets their state; the window draws them
// and routes the pointer to them (UiEventSystem); tests press and read them
// by name.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"

namespace pool {

/// A list of listeners, raised in the order they were added.
template <class... Args>
class UiEvent {
 public:
  void Listen(std::function<void(Args...)> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto copy = listeners_;  // a listener may change the list
    for (auto& f : copy) f(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

/// Where the primary pointer is and what it did, in canvas units.
struct PointerEventData {
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;
  bool dragging = false;
};

/// Implemented by components that take pointer events. The event system walks
/// up from the topmost element under the pointer to the first object whose
/// handler takes the kind of event.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool TakesPress() const { return false; }
  virtual bool TakesDrag() const { return false; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  /// Press and release on the same handler without a drag in between.
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

/// Triangles a graphic draws itself, in canvas units, each vertex with its
/// colour and picture coordinate (the plain white picture).
struct UiMesh {
  struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
  };
  std::vector<Vertex> vertices;
  /// Three vertex indices a triangle.
  std::vector<uint16_t> triangles;
};

/// Something drawn; only graphics catch the pointer (when raycastTarget).
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  /// A graphic that is neither an image nor a text fills `mesh` over its
  /// rectangle (in canvas units) and returns true; the window draws it.
  virtual bool BuildMesh(const Rect& rect, UiMesh& mesh) const {
    (void)rect;
    (void)mesh;
    return false;
  }
};

/// Decides, on a component of a UI object, whether a point hits that object
/// (the event system asks every filter of an object it would hit).
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  /// `eventCamera` is null for a canvas drawn over the screen.
  virtual bool IsRaycastLocationValid(Vec2 point, const void* eventCamera) const = 0;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  /// A picture by name from the window's atlases; empty for a plain rectangle.
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0 fills from the left (bottom); 1 from the right (top).
  int fillOrigin = 0;
  /// The part shown, 0..1 (Filled images).
  float fillAmount = 1;
  /// Where the picture starts, in picture widths and heights; it repeats, so
  /// a growing offset scrolls it (Simple images).
  Vec2 textureOffset;
};

/// Measures texts for layout; the window installs one backed by its font.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual float Width(const std::string& text, float size, bool bold) const = 0;
};

class Text : public Graphic {
 public:
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
  };
  Text() { raycastTarget = false; }
  /// UTF-8; right-to-left text arrives shaped and in display order.
  std::string text;
  float fontSize = 24;
  Alignment alignment = Alignment::MiddleCenter;
  bool bold = false;
  /// Long lines wrap inside the rectangle.
  bool wrap = true;
  /// The width the text takes on one line, in canvas units.
  float preferredWidth() const;
};

/// Looks and state shared by the interactive widgets: the colour tint of the
/// target graphic by state, and the interactable flag.
class Selectable : public Component, public PointerHandler {
 public:
  struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  };
  bool interactable = true;
  ColorBlock colors;
  /// The graphic the state tints; the object's own Graphic when null.
  Graphic* targetGraphic = nullptr;
  /// The selectable reached by moving down (the Tab key between fields);
  /// when null, the nearest interactable one below on the same canvas.
  Selectable* selectOnDown = nullptr;
  Selectable* FindSelectableOnDown() const;

  /// Interactable itself and not locked by a canvas group.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_ && IsInteractable(); }
  /// The tint its target graphic is drawn with now.
  Color CurrentTint() const;
  Graphic* Target() const;

  bool TakesPress() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEventData&) override { pressed_ = true; }
  void OnPointerUp(const PointerEventData&) override { pressed_ = false; }

 protected:
  void OnDeactivate() override { pressed_ = false; }
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  void OnPointerClick(const PointerEventData&) override;
};

class ToggleGroup;

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  /// Sets the state; raises onValueChanged when it changes (and, when on,
  /// switches the group's other toggles off).
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  /// Shown while on (the check mark).
  Graphic* graphic = nullptr;
  ToggleGroup* group = nullptr;
  UiEvent<bool> onValueChanged;
  void OnPointerClick(const PointerEventData&) override;

 private:
  void Apply(bool on, bool notify);
  bool isOn_ = false;
};

/// At most one of its toggles is on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  std::vector<Toggle*> Toggles() const;
  void NotifyOn(Toggle& on);
};

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  /// The fill grows with the value; the handle rides on its end.
  SceneObject* fillRect = nullptr;
  SceneObject* handleRect = nullptr;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  bool TakesDrag() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void Apply(float v, bool notify);
  void FromPointer(Vec2 p);
  float value_ = 0;
};

class InputField : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, EmailAddress, Password, Pin };
  ContentType contentType = ContentType::Standard;
  /// 0: no limit (counted in code points).
  int characterLimit = 0;
  Text* textComponent = nullptr;
  Graphic* placeholder = nullptr;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  /// Sets the text (cut to the limit); raises onValueChanged when it changes.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  /// The caret, in code points from the start.
  size_t caretPosition() const { return caret_; }
  void ActivateInputField();
  void DeactivateInputField();

  /// What the text component shows (dots for passwords).
  std::string DisplayText() const;
  /// Typed text at the caret; characters the content type refuses are dropped.
  void Insert(const std::string& typed);
  enum class Key { Backspace, Delete, Left, Right, Home, End, Submit };
  void PressKey(Key key);

  void OnPointerClick(const PointerEventData&) override { ActivateInputField(); }

 protected:
  /// Makes the field's caret object, "<field name> Input Caret", the first
  /// time the field is active (screens that follow the caret look it up).
  void OnActivate() override;
  void OnFrameEnd() override;
  void OnDeactivate() override;

 private:
  bool Accepts(uint32_t cp, size_t at) const;
  void Changed(bool notify);
  std::string text_;
  bool focused_ = false;
  size_t caret_ = 0;
};

/// A view whose content is dragged inside it (clamped to the content's edges).
class ScrollView : public Component, public PointerHandler {
 public:
  SceneObject* content = nullptr;
  /// The window onto the content; the own object when null.
  SceneObject* viewport = nullptr;
  bool horizontal = true;
  bool vertical = true;
  UiEvent<Vec2> onValueChanged;

  /// 0..1 along each axis (x from the left, y from the bottom).
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);

  bool TakesDrag() const override { return enabled(); }
  void OnDrag(const PointerEventData& e) override;

 private:
  void Clamp();
};

}  // namespace pool

/*
 * Gives texts, buttons, toggles, sliders, input fields and scroll views their behaviour. Pointer
 * callbacks are checked against the widget's state and, where it holds a value, end in a setter
 * that stores it, moves the linked rectangles or texts to match and then calls the listeners,
 * which so read the new value. Input fields store UTF-8 but count caret and limit in code points;
 * scroll views compute in canvas units and convert before touching the content's offset.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/event_system.h"

namespace pool {

// ---- Text ----

float Text::preferredWidth() const {
  return engine().Context<UiEventSystem>().metrics().Width(text, fontSize, bold);
}

// ---- Selectable ----

bool Selectable::IsInteractable() const {
  return interactable && isLive() && GroupsInteractable(object());
}

Graphic* Selectable::Target() const { return targetGraphic ? targetGraphic : Get<Graphic>(); }

Selectable* Selectable::FindSelectableOnDown() const {
  // An explicit neighbour is returned as it is, even when it is not interactable.
  if (selectOnDown != nullptr) return selectOnDown;
  const Canvas* canvas = CanvasOf(object());
  const Vec2 from = CanvasRect(object()).center();
  Selectable* best = nullptr;
  float bestDistance = 0;
  for (Selectable* other : engine().FindComponents<Selectable>()) {
    if (other == this || !other->IsInteractable() || CanvasOf(other->object()) != canvas) continue;
    const Vec2 to = CanvasRect(other->object()).center();
    // y grows upwards, so a lower neighbour has a negative dy: dx 20 with dy -120 passes below, dx
    // 800 with dy -50 does not.
    const float dx = to.x - from.x, dy = to.y - from.y;
    // Below, within 45 degrees of straight down; the nearest wins.
    if (dy >= 0 || std::fabs(dx) > -dy) continue;
    const float distance = dx * dx + dy * dy;
    if (best == nullptr || distance < bestDistance) {
      best = other;
      bestDistance = distance;
    }
  }
  return best;
}

Color Selectable::CurrentTint() const {
  if (!IsInteractable()) return colors.disabledColor;
  if (pressed_) return colors.pressedColor;
  return colors.normalColor;
}

// ---- Button ----

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

// ---- Toggle ----

void Toggle::Apply(bool on, bool notify) {
  if (on == isOn_) return;
  if (!on && group && !group->allowSwitchOff && notify) {
    // The one toggle on in its group stays on unless switching off is allowed.
    bool another_on = false;
    for (Toggle* t : group->Toggles())
      if (t != this && t->isOn()) another_on = true;
    if (!another_on) return;
  }
  // Stored before NotifyOn, because each toggle it switches off looks for another one that is on
  // and finds this one. In the other order the group would refuse to let the old one go.
  isOn_ = on;
  if (graphic) graphic->SetEnabled(on);
  if (on && group) group->NotifyOn(*this);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetIsOn(bool on) { Apply(on, true); }

// Goes round Apply, so neither the listeners nor the other toggles of the group hear of it.
void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (graphic) graphic->SetEnabled(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : engine().FindComponents<Toggle>(true))
    if (t->group == this) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyOn(Toggle& on) {
  for (Toggle* t : Toggles())
    if (t != &on && t->isOn()) t->SetIsOn(false);
}

// ---- Slider ----

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: from 10 down to 0, the value 2.5
  // gives -7.5 / -10 = 0.75.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Apply(float v, bool notify) {
  // Sorted first, because std::clamp needs its lower bound not above the upper one, and minValue
  // may be the larger.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Fill and handle are laid out below even when the value stays, which picks up a new direction
  // or range; listeners wait for a real change.
  bool changed = v != value_;
  value_ = v;
  // The fill spans from the start to the value; the handle sits at the value.
  float t = normalizedValue();
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  if (fillRect) {
    LayoutRect& r = fillRect->rect();
    // At t = 0.3 a forward fill covers 0 to 0.3 and a reversed one 0.7 to 1, so the reversed
    // handle sits at 0.7.
    float a = reverse ? 1 - t : 0, b = reverse ? 1 : t;
    if (vertical) {
      r.anchorFrom.y = a;
      r.anchorTo.y = b;
    } else {
      r.anchorFrom.x = a;
      r.anchorTo.x = b;
    }
  }
  if (handleRect) {
    LayoutRect& r = handleRect->rect();
    float at = reverse ? 1 - t : t;
    if (vertical) r.anchorFrom.y = r.anchorTo.y = at;
    else r.anchorFrom.x = r.anchorTo.x = at;
  }
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }
void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

void Slider::FromPointer(Vec2 p) {
  Rect r = CanvasRect(object());
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  float len = vertical ? r.height : r.width;
  if (len <= 0) return;
  // For a slider at x 100 with width 400, a press at x 200 gives 0.25, which the next line turns
  // into 0.75 when it runs right to left.
  float t = vertical ? (p.y - r.y) / len : (p.x - r.x) / len;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) FromPointer(e.position);
}

// ---- InputField ----

namespace {

// Decodes UTF-8; the lead byte gives the length. For C3 AB, n is 2, the mask 0x1F leaves 3, and 3
// << 6 | 0x2B is 0xEB. A byte that starts no sequence, or whose sequence is cut off by the end,
// counts as a code point of its own, so the loop always moves on.
std::vector<uint32_t> CodePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string Utf8(const std::vector<uint32_t>& cps) {
  std::string s;
  for (uint32_t cp : cps) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return s;
}

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Judges one typed code point for the caret position at, against text_ as it stands; Insert
// therefore writes text_ back before each call.
bool InputField::Accepts(uint32_t c, size_t at) const {
  if (c < 0x20 || c == 0x7F) return false;  // control characters never enter a field
  std::vector<uint32_t> cur = CodePoints(text_);
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::Pin:
      return IsDigit(c);
    case ContentType::IntegerNumber:
      return IsDigit(c) || (c == '-' && at == 0 && (cur.empty() || cur[0] != '-'));
    case ContentType::DecimalNumber: {
      bool has_dot = std::find(cur.begin(), cur.end(), static_cast<uint32_t>('.')) != cur.end();
      return IsDigit(c) || (c == '-' && at == 0 && (cur.empty() || cur[0] != '-')) || (c == '.' && !has_dot);
    }
    case ContentType::Alphanumeric:
      return IsDigit(c) || IsLetter(c);
    case ContentType::EmailAddress:
      return IsDigit(c) || IsLetter(c) || std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(static_cast<char>(c)) !=
                                              std::string_view::npos;
  }
  return true;
}

void InputField::Changed(bool notify) {
  if (textComponent) textComponent->text = DisplayText();
  if (placeholder) placeholder->SetEnabled(text_.empty());
  if (notify) onValueChanged.Invoke(text_);
}

// Text set by code is cut to the limit, with 0 or less meaning no limit, but is not run through
// Accepts. The caret is pulled back so that it does not point past the end.
void InputField::SetTextWithoutNotify(const std::string& t) {
  std::vector<uint32_t> cps = CodePoints(t);
  if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) cps.resize(characterLimit);
  text_ = Utf8(cps);
  caret_ = std::min(caret_, cps.size());
  Changed(false);
}

void InputField::SetText(const std::string& t) {
  std::string before = text_;
  SetTextWithoutNotify(t);
  // Compared after the cut: with a limit of 4, setting "secret" over "secr" changes nothing and
  // calls no one.
  if (text_ != before) onValueChanged.Invoke(text_);
}

std::string InputField::DisplayText() const {
  if (contentType == ContentType::Password || contentType == ContentType::Pin)
    return std::string(CodePoints(text_).size(), '*');
  return text_;
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // Just a fresh focus sends the caret to the end; activating a focused field leaves it where it
  // is.
  if (!focused_) caret_ = CodePoints(text_).size();
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the call, so a listener sees the field as no longer focused and calling this
  // again from there does nothing.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnActivate() {
  const std::string caretName = object().name + " Input Caret";
  if (object().FindChild(caretName) != nullptr) return;
  SceneObject& caret = engine().CreateObject(caretName, &object());
  caret.rect().sizeAdjust = {0, 0};
}

void InputField::OnDeactivate() {
  Selectable::OnDeactivate();
  // Unlike DeactivateInputField, this drops the focus without calling onEndEdit.
  focused_ = false;
}

void InputField::OnFrameEnd() {
  // Keeps the shown text right when game code set the field's text component.
  if (textComponent && textComponent->text != DisplayText()) textComponent->text = DisplayText();
  if (placeholder && placeholder->enabled() != text_.empty()) placeholder->SetEnabled(text_.empty());
}

// Works through the typed text one code point at a time: refused ones are skipped, a full field
// stops the loop, and listeners hear once for the whole text, not per character.
void InputField::Insert(const std::string& typed) {
  if (!focused_) return;
  std::vector<uint32_t> cps = CodePoints(text_);
  bool changed = false;
  for (uint32_t c : CodePoints(typed)) {
    if (characterLimit > 0 && static_cast<int>(cps.size()) >= characterLimit) break;
    text_ = Utf8(cps);  // Accepts reads the text as it stands
    if (!Accepts(c, caret_)) continue;
    // Needs caret_ to be at most cps.size(), which is why shortening the text also pulls the caret
    // back.
    cps.insert(cps.begin() + static_cast<long>(caret_), c);
    ++caret_;
    text_ = Utf8(cps);
    changed = true;
  }
  text_ = Utf8(cps);
  if (changed) Changed(true);
}

void InputField::PressKey(Key key) {
  if (!focused_) return;
  std::vector<uint32_t> cps = CodePoints(text_);
  // Edits go through Changed and reach the listeners; caret moves do not. Backspace takes the code
  // point before the caret and steps back, Delete takes the one after it and stays.
  switch (key) {
    case Key::Backspace:
      if (caret_ > 0) {
        cps.erase(cps.begin() + static_cast<long>(caret_ - 1));
        --caret_;
        text_ = Utf8(cps);
        Changed(true);
      }
      break;
    case Key::Delete:
      if (caret_ < cps.size()) {
        cps.erase(cps.begin() + static_cast<long>(caret_));
        text_ = Utf8(cps);
        Changed(true);
      }
      break;
    case Key::Left:
      if (caret_ > 0) --caret_;
      break;
    case Key::Right:
      if (caret_ < cps.size()) ++caret_;
      break;
    case Key::Home:
      caret_ = 0;
      break;
    case Key::End:
      caret_ = cps.size();
      break;
    case Key::Submit:
      DeactivateInputField();
      break;
  }
}

// ---- ScrollView ----

namespace {
// How far the content can travel inside the view along each axis.
Vec2 Slack(const Rect& view, const Rect& content) {
  return {std::max(0.0f, content.width - view.width), std::max(0.0f, content.height - view.height)};
}
}  // namespace

Vec2 ScrollView::normalizedPosition() const {
  if (!content) return {};
  Rect view = CanvasRect(viewport ? *viewport : object()), c = CanvasRect(*content);
  Vec2 slack = Slack(view, c);
  // 0 shows the content's left / bottom edge, 1 its right / top edge.
  float x = slack.x > 0 ? (view.x - c.x) / slack.x : 0;
  // With the view at y 100, the content at -300 and a slack of 400 this is 1, the top edge.
  // Without slack there is nothing to scroll and the position is 0.
  float y = slack.y > 0 ? (view.y - c.y) / slack.y : 0;
  return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  if (!content) return;
  Rect view = CanvasRect(viewport ? *viewport : object()), c = CanvasRect(*content);
  Vec2 slack = Slack(view, c);
  Vec2 want{view.x - std::clamp(p.x, 0.0f, 1.0f) * slack.x, view.y - std::clamp(p.y, 0.0f, 1.0f) * slack.y};
  LayoutRect& r = content->rect();
  // The distance is in canvas units, the offset in the content's own; under a half scale a move of
  // 200 becomes 400.
  const Vec2 move = CanvasToOffset(*content, {want.x - c.x, want.y - c.y});
  if (horizontal) r.offset.x += move.x;
  if (vertical) r.offset.y += move.y;
  onValueChanged.Invoke(normalizedPosition());
}

// Uses content unchecked, so the caller has to make sure it is set, as OnDrag does.
void ScrollView::Clamp() {
  Rect view = CanvasRect(viewport ? *viewport : object()), c = CanvasRect(*content);
  Vec2 slack = Slack(view, c);
  LayoutRect& r = content->rect();
  // Keep the view inside the content: left edge between view.x - slack and view.x.
  float min_x = view.x - slack.x, max_x = view.x;
  if (c.width <= view.width) min_x = max_x = c.x;  // nothing to scroll along x
  // With the view at y 100 and a slack of 400 the content may lie from -300 to 100; dragged to 150
  // it is moved back by 50.
  float min_y = view.y - slack.y, max_y = view.y;
  if (c.height <= view.height) min_y = max_y = c.y;
  Vec2 move{c.x < min_x ? min_x - c.x : c.x > max_x ? max_x - c.x : 0,
            c.y < min_y ? min_y - c.y : c.y > max_y ? max_y - c.y : 0};
  move = CanvasToOffset(*content, move);
  r.offset.x += move.x;
  r.offset.y += move.y;
}

void ScrollView::OnDrag(const PointerEventData& e) {
  if (!content || !enabled()) return;
  LayoutRect& r = content->rect();
  const Vec2 move = CanvasToOffset(*content, e.delta);
  if (horizontal) r.offset.x += move.x;
  if (vertical) r.offset.y += move.y;
  // Pulls the content back before the listeners run, so they do not find it dragged past its
  // edges.
  Clamp();
  onValueChanged.Invoke(normalizedPosition());
}

}  // namespace pool

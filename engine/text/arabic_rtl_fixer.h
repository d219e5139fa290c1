#pragma once
// Keeps Arabic readable on labels that draw left to right: a label's text is
// reshaped once when its screen asks (after setting a nickname); on an input
// field the typed text is kept in logical order and the field shows its
// shaped form while the player types.

#include <string>

#include "engine/component.h"
#include "engine/text/rtl_input.h"

namespace pool {

class SceneObject;
class InputField;
class Text;

class ArabicRTLFixer : public Component {
 public:
  /// The component sits on an input field.
  bool isInputField = false;
  /// The label to reshape; the Text of the same object when null.
  Text* text = nullptr;
  /// The input field of the same object (input fields only).
  InputField* inField = nullptr;
  /// The field's caret object, when the field has one.
  SceneObject* caretT = nullptr;

  /// Reshapes the label's current text once; an empty label stays empty.
  void InitText();
  /// The field's value-changed handler.
  void OnInputValueChanged(const std::string& input);
  /// Reshapes the whole field text when editing ends.
  void OnEndTextEdit(const std::string& input);
  void OnAddChar(char16_t c) { typing_.OnAddChar(c); }
  void OnRemoveChar() { typing_.OnRemoveChar(); }

  /// What the player typed, in logical order, unshaped.
  std::string originalText() const { return typing_.originalText(); }
  /// The shaped text last written into the field.
  std::string lastValue() const { return typing_.lastValue(); }

  /// The name of the caret object under an input field.
  static constexpr const char* kCaretName = "InputField Input Caret";

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  text::RtlInput typing_;
};

}  // namespace pool

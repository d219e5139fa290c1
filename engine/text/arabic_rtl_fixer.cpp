#include "engine/text/arabic_rtl_fixer.h"

#include "engine/engine.h"
#include "engine/text/rtl_text.h"
#include "engine/ui/widgets.h"

namespace pool {

void ArabicRTLFixer::OnCreate() {
  if (text == nullptr) text = Get<Text>();
}

void ArabicRTLFixer::OnFirstFrame() {
  if (!isInputField) return;
  inField = Get<InputField>();
  if (inField == nullptr) {
    engine().log().Warning("ArabicRTLFixer on " + name() + ": no input field on the object");
    return;
  }
  // The field draws its own caret; a caret object, when the field has one, is
  // moved with the text.
  caretT = object().FindChild(kCaretName);
  inField->onValueChanged.Listen([this](const std::string& value) { OnInputValueChanged(value); });
}

void ArabicRTLFixer::InitText() {
  if (text == nullptr || text->text.empty()) return;
  text->text = text::ReshapeRtl(std::string_view(text->text));
}

void ArabicRTLFixer::OnInputValueChanged(const std::string& input) {
  const text::RtlInput::Update update = typing_.OnInputValueChanged(input);
  if (!update.changed || inField == nullptr) return;
  inField->SetText(update.fieldText);
  if (caretT == nullptr) caretT = object().FindChild(kCaretName);
  if (caretT != nullptr) {
    const float width = inField->textComponent != nullptr ? inField->textComponent->preferredWidth() : 0.0f;
    caretT->rect().offset.x = update.caretAtLeft ? -width : 0.0f;
  }
}

void ArabicRTLFixer::OnEndTextEdit(const std::string& input) {
  if (inField == nullptr) return;
  // The field already shows the shaped form of what was typed: shaping it a
  // second time would put it back in the wrong order.
  if (isInputField && input == typing_.lastValue()) return;
  inField->SetText(text::ReshapeRtl(std::string_view(input)));
}

}  // namespace pool

/*
 * Reapplies label alignment, and for the language-driven component font size too, in each OnFrame,
 * so outside changes last only until then.
 */
#include "engine/text/alignment.h"

#include "engine/engine.h"
#include "engine/text/localization.h"

namespace pool {

void LocalizeAllignment::OnFrame() {
  Text* label = Get<Text>();
  if (label == nullptr) return;
  // A substring match, so "Arabic" and any longer name containing "Arab" count.
  if (text::CurrentLanguage(engine().prefs()).find("Arab") != std::string::npos) {
    label->alignment = Text::Alignment::UpperRight;
    label->fontSize = 27;
  } else {
    label->alignment = Text::Alignment::UpperLeft;
    label->fontSize = 30;
  }
}

void ForceAllignmentChange::OnFrame() {
  if (textComponent != nullptr && textComponent->alignment != textallignment) textComponent->alignment = textallignment;
}

}  // namespace pool

/*
 * Writes a term's translation into a label, at once when the term is set and again at the end of a
 * frame in which the stored language differs from the one last applied.
 */
#include "engine/text/localize.h"

#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/text/rtl_text.h"
#include "engine/ui/widgets.h"

namespace pool {

void Localize::OnCreate() {
  if (target == nullptr) target = Get<Text>();
}

void Localize::SetTerm(const std::string& newTerm, const std::string& secondary) {
  term = newTerm;
  secondaryTerm = secondary;
  Apply();
}

void Localize::OnFrameEnd() {
  if (!term.empty() && text::CurrentLanguage(engine().prefs()) != shownLanguage_) Apply();
}

void Localize::Apply() {
  if (target == nullptr) target = Get<Text>();
  // Recorded before the null check, so a component without a label does not try again each frame.
  shownLanguage_ = text::CurrentLanguage(engine().prefs());
  if (target == nullptr) return;
  target->text = text::ReshapeRtl(std::string_view(text::Localize(engine(), term)));
}

}  // namespace pool

#pragma once
// A label's localisation: it shows a term's text in the current language (the
// term itself when there is none), joined and ordered for display when the
// text is right to left, and follows the language when it changes.

#include <string>

#include "engine/component.h"

namespace pool {

class Text;

class Localize : public Component {
 public:
  /// The label; the Text of the same object when null.
  Text* target = nullptr;
  std::string term;
  /// The font term of the label ("CustomFont" for messages).
  std::string secondaryTerm;

  /// Shows `term` now; `secondary` names the font term.
  void SetTerm(const std::string& newTerm, const std::string& secondary = "");

 protected:
  void OnCreate() override;
  void OnFrameEnd() override;

 private:
  void Apply();
  std::string shownLanguage_;
};

}  // namespace pool

#pragma once
// Alignment components of labels: one follows the language (right aligned and
// a size smaller for Arabic), one holds an alignment against changes made by
// the localisation.

#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace pool {

class LocalizeAllignment : public Component {
 protected:
  void OnFrame() override;
};

class ForceAllignmentChange : public Component {
 public:
  /// The wanted alignment, set on the screen.
  Text::Alignment textallignment = Text::Alignment::UpperLeft;
  /// The label, taken when the component is created.
  Text* textComponent = nullptr;

 protected:
  void OnCreate() override { textComponent = Get<Text>(); }
  void OnFrame() override;
};

}  // namespace pool

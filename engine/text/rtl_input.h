#pragma once
// Keeps an input field readable while the player types right-to-left text:
// the field shows the shaped display form, while the typed text is kept in
// logical order beside it. Lengths count 16-bit units, as the field does.

#include <string>
#include <string_view>

namespace pool::text {

class RtlInput {
 public:
  /// What the field should do after a change of its text.
  struct Update {
    bool changed = false;      ///< false: the event was the field echoing our own write
    std::string fieldText;     ///< the shaped text to write into the field
    bool caretAtLeft = false;  ///< the shown text is reordered: put the caret at the text's left end
  };

  /// Handles the field's value-changed event with the field's new text.
  /// A character typed or pasted at the end is added to the typed text; a
  /// deletion at the end drops as many units from its end. Any other edit (in
  /// the middle, a replaced selection) is taken back from the field itself.
  Update OnInputValueChanged(std::string_view input);

  /// Appends one character to the typed text, or drops its last unit.
  void OnAddChar(char16_t c);
  void OnRemoveChar();

  /// The text the player typed, in logical order, unshaped (UTF-8).
  std::string originalText() const;
  /// The shaped text last written into the field (UTF-8).
  std::string lastValue() const;

 private:
  void ResyncFrom(std::u16string_view field);

  std::u16string originalText_;
  std::u16string lastValue_;
};

}  // namespace pool::text

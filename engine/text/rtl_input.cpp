#include "engine/text/rtl_input.h"

#include <algorithm>

#include "engine/text/rtl_text.h"
#include "engine/text/utf.h"

namespace pool::text {

RtlInput::Update RtlInput::OnInputValueChanged(std::string_view inputUtf8) {
  const std::u16string input = Utf8ToUtf16(inputUtf8);
  Update update;
  // Our own write into the field comes back as the same text.
  if (input == lastValue_) return update;

  const std::u16string& last = lastValue_;
  const bool appendedAtEnd = input.size() > last.size() && input.compare(0, last.size(), last) == 0;
  const bool removedAtEnd = input.size() < last.size() && last.compare(0, input.size(), input) == 0;
  if (appendedAtEnd) {
    originalText_ += input.substr(last.size());
  } else if (removedAtEnd) {
    const size_t removed = std::min(last.size() - input.size(), originalText_.size());
    originalText_.erase(originalText_.size() - removed);
  } else {
    ResyncFrom(input);
  }

  const std::u16string shaped = Utf32ToUtf16(ReshapeRtl(Utf16ToUtf32(originalText_)));
  lastValue_ = shaped;
  update.changed = true;
  update.fieldText = Utf16ToUtf8(shaped);
  update.caretAtLeft = shaped != originalText_;
  return update;
}

void RtlInput::ResyncFrom(std::u16string_view field) {
  // The field shows display order; the paragraph direction is that of the
  // text it showed before the edit.
  const std::u32string before = Utf16ToUtf32(originalText_);
  const bool rtl = HasRtl(before) || (before.empty() && HasRtl(Utf16ToUtf32(field)));
  const bool wasShaped = lastValue_ != originalText_;
  const std::u32string visible = Utf16ToUtf32(field);
  // A field that showed unshaped text holds logical text already (a paste
  // into an empty or Latin field); only a shaped field is read back.
  originalText_ = wasShaped ? Utf32ToUtf16(VisualToLogical(visible, rtl)) : std::u16string(field);
}

void RtlInput::OnAddChar(char16_t c) { originalText_ += c; }

void RtlInput::OnRemoveChar() {
  if (!originalText_.empty()) originalText_.pop_back();
}

std::string RtlInput::originalText() const { return Utf16ToUtf8(originalText_); }
std::string RtlInput::lastValue() const { return Utf16ToUtf8(lastValue_); }

}  // namespace pool::text

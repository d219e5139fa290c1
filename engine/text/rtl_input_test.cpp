#include "engine/text/rtl_input.h"

#include <gtest/gtest.h>

#include "engine/text/utf.h"

namespace pool::text {
namespace {

std::string U8(std::u32string_view s) { return Utf32ToUtf8(s); }

// The field as the player edits it: a typed character lands at the end of
// what the field shows, then the fixer's write replaces the field's text.
struct Field {
  RtlInput fixer;
  std::string shown;
  RtlInput::Update last;

  void Edit(const std::string& newText) {
    last = fixer.OnInputValueChanged(newText);
    shown = last.changed ? last.fieldText : newText;
    // The write into the field raises the event again; it must be ignored.
    if (last.changed) {
      EXPECT_FALSE(fixer.OnInputValueChanged(shown).changed);
    }
  }
  void Type(std::u32string_view c) { Edit(shown + U8(c)); }
  void Backspace() {
    std::u16string units = Utf8ToUtf16(shown);
    units.pop_back();
    Edit(Utf16ToUtf8(units));
  }
};

struct TypingStep { const char* what; bool isDelete; std::u32string typed; std::u32string original; std::u32string shown; };

TEST(RtlInput, ArabicTypedAndDeletedShowsPresentationForms) {
  const TypingStep kSteps[] = {
      {"seen alone is isolated", false, U"\u0633", U"\u0633", U"\uFEB1"},
      {"lam joins it: final lam left of initial seen", false, U"\u0644", U"\u0633\u0644", U"\uFEDE\uFEB3"},
      {"meem ends the word, lam turns medial", false, U"\u0645", U"\u0633\u0644\u0645", U"\uFEE2\uFEE0\uFEB3"},
      {"a deletion drops the last typed letter", true, U"", U"\u0633\u0644", U"\uFEDE\uFEB3"},
      {"alef after lam makes the ligature", false, U"\u0627", U"\u0633\u0644\u0627", U"\uFEFC\uFEB3"},
  };
  Field field;
  for (const TypingStep& step : kSteps) {
    if (step.isDelete) {
      field.Backspace();
    } else {
      field.Type(step.typed);
    }
    EXPECT_EQ(field.fixer.originalText(), U8(step.original)) << step.what;
    EXPECT_EQ(field.shown, U8(step.shown)) << step.what;
    EXPECT_TRUE(field.last.caretAtLeft) << step.what;
  }
}

TEST(RtlInput, LatinTypingIsShownAsTypedWithTheCaretAtZero) {
  Field field;
  for (char32_t c : std::u32string(U"Ali7")) {
    field.Type(std::u32string(1, c));
    EXPECT_FALSE(field.last.caretAtLeft);
  }
  EXPECT_EQ(field.shown, "Ali7");
  EXPECT_EQ(field.fixer.originalText(), "Ali7");
  field.Backspace();
  EXPECT_EQ(field.fixer.originalText(), "Ali");
}

TEST(RtlInput, DeletingFromAnEmptyFieldKeepsItEmpty) {
  RtlInput fixer;
  fixer.OnRemoveChar();
  EXPECT_EQ(fixer.originalText(), "");
  EXPECT_FALSE(fixer.OnInputValueChanged("").changed);
}

TEST(RtlInput, APasteIsTakenWholeNotAsItsLastCharacter) {
  Field field;
  field.Edit(U8(U"\u0633\u0644\u0645"));  // pasted into the empty field
  EXPECT_EQ(field.fixer.originalText(), U8(U"\u0633\u0644\u0645"));
  EXPECT_EQ(field.shown, U8(U"\uFEE2\uFEE0\uFEB3"));

  Field latin;
  latin.Type(U"a");
  latin.Edit("abcd");  // "bcd" pasted at the end
  EXPECT_EQ(latin.fixer.originalText(), "abcd");
}

TEST(RtlInput, AnEditInTheMiddleIsReadBackFromTheField) {
  Field latin;
  latin.Edit("abc");
  latin.Edit("aXbc");  // typed between a and b
  EXPECT_EQ(latin.fixer.originalText(), "aXbc");
  latin.Edit("aYbc");  // one letter replaced: same length, different text
  EXPECT_EQ(latin.fixer.originalText(), "aYbc");

  // beh teh theh shows as final theh, medial teh, initial beh; removing the
  // shown middle letter leaves beh theh.
  Field arabic;
  arabic.Edit(U8(U"\u0628\u062A\u062B"));
  ASSERT_EQ(arabic.shown, U8(U"\uFE9A\uFE98\uFE91"));
  arabic.Edit(U8(U"\uFE9A\uFE91"));
  EXPECT_EQ(arabic.fixer.originalText(), U8(U"\u0628\u062B"));
  EXPECT_EQ(arabic.shown, U8(U"\uFE9A\uFE91"));
}

TEST(RtlInput, SingleCharacterHooksEditTheTypedText) {
  RtlInput fixer;
  fixer.OnAddChar(u'\u0633');
  fixer.OnAddChar(u'x');
  fixer.OnRemoveChar();
  EXPECT_EQ(fixer.originalText(), U8(U"\u0633"));
}

}  // namespace
}  // namespace pool::text

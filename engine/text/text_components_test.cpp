/*
 * Runs the text components inside a real engine and reads the results from the label, the input
 * field and the caret. Language tests store a language in the prefs and then step a frame, since
 * the components react during the frame. Input tests share a fixture that builds a field with its
 * text and caret, steps once and then activates the field, so typed text goes through the same
 * events as in use.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/text/alignment.h"
#include "engine/text/arabic_rtl_fixer.h"
#include "engine/text/localization.h"
#include "engine/text/localize.h"
#include "engine/text/utf.h"
#include "engine/ui/widgets.h"

namespace pool {
namespace {

std::string U8(std::u32string_view s) { return text::Utf32ToUtf8(s); }

TEST(Localize, ShowsTheTermInTheCurrentLanguageAndFollowsChanges) {
  Engine engine;
  auto& terms = engine.Context<text::Localization>();
  terms.AddTerm("French", "Online", "En ligne");
  terms.AddTerm("Arabic", "Online", U8(U"\u0633\u0644\u0645"));
  SceneObject& object = engine.CreateObject("Status");
  Text& label = object.Add<Text>();
  Localize& localize = object.Add<Localize>();
  // Setting the term fills the label directly, so no frame is stepped before the first check.
  localize.SetTerm("Online", "CustomFont");
  EXPECT_EQ(label.text, "Online") << "no stored language: English, the key itself";

  text::SetCurrentLanguage(engine.prefs(), "French");
  // Fixes the prefs key itself: under another key, a language already saved would no longer be
  // found.
  EXPECT_EQ(engine.prefs().GetString("I2 Language"), "French");
  // Storing a language does not touch the label; the change is noticed at the end of this frame.
  engine.Step(0.02f);
  EXPECT_EQ(label.text, "En ligne");

  text::SetCurrentLanguage(engine.prefs(), "Arabic");
  engine.Step(0.02f);
  EXPECT_EQ(label.text, U8(U"\uFEE2\uFEE0\uFEB3")) << "right-to-left texts arrive shaped";
}

// An activated nickname field with its text, caret and fixer. The engine is a member, so it exists
// before the constructor body creates objects in it.
struct Field {
  Field() {
    object = &engine.CreateObject("Nickname");
    field = &object->Add<InputField>();
    SceneObject& textObject = engine.CreateObject("Text", object);
    field->textComponent = &textObject.Add<Text>();
    // The fixer is handed no pointer to the caret; the object carries the name the fixer declares
    // for it.
    caret = &engine.CreateObject(ArabicRTLFixer::kCaretName, object);
    // Neither value is zero, so a test can tell a caret moved to 0 from one left alone, and can
    // see that y is kept.
    caret->rect().offset = {5, 7};
    fixer = &object->Add<ArabicRTLFixer>();
    fixer->isInputField = true;
    engine.Step(0.02f);
    field->ActivateInputField();
  }
  void Type(std::u32string_view c) { field->Insert(U8(c)); }
  Engine engine;
  SceneObject* object = nullptr;
  InputField* field = nullptr;
  SceneObject* caret = nullptr;
  ArabicRTLFixer* fixer = nullptr;
};

TEST(ArabicRTLFixer, ArabicTypedIntoAFieldShowsJoinedAndTheCaretAtTheLeft) {
  Field f;
  f.Type(U"\u0633");
  f.Type(U"\u0644");
  f.Type(U"\u0645");
  EXPECT_EQ(f.field->text(), U8(U"\uFEE2\uFEE0\uFEB3"));
  EXPECT_EQ(f.fixer->originalText(), U8(U"\u0633\u0644\u0645"));
  f.field->PressKey(InputField::Key::Backspace);
  EXPECT_EQ(f.fixer->originalText(), U8(U"\u0633\u0644"));
  EXPECT_EQ(f.field->text(), U8(U"\uFEDE\uFEB3"));
  // No frame runs after the typing, so the label gets the field's text by hand; the width measured
  // next is then that of the shown text.
  f.field->textComponent->text = f.field->text();
  EXPECT_FLOAT_EQ(f.caret->rect().offset.x, -f.field->textComponent->preferredWidth());
  // Without this check a measured width of zero would let the comparison above pass for a caret
  // that stays at 0.
  EXPECT_LT(f.caret->rect().offset.x, 0.0f);
  EXPECT_FLOAT_EQ(f.caret->rect().offset.y, 7.0f) << "the caret's y does not change";
}

TEST(ArabicRTLFixer, LatinTypingStaysAsTypedWithTheCaretAtZero) {
  Field f;
  f.Type(U"A");
  f.Type(U"l");
  EXPECT_EQ(f.field->text(), "Al");
  EXPECT_EQ(f.fixer->originalText(), "Al");
  // The fixture starts the caret at 5, so 0 proves that it was moved.
  EXPECT_FLOAT_EQ(f.caret->rect().offset.x, 0.0f);
}

TEST(ArabicRTLFixer, APasteIsTakenWhole) {
  Field f;
  // All three letters arrive in one insert; taking only the last character would leave just 062B.
  f.field->Insert(U8(U"\u0628\u062A\u062B"));
  EXPECT_EQ(f.fixer->originalText(), U8(U"\u0628\u062A\u062B"));
  EXPECT_EQ(f.field->text(), U8(U"\uFE9A\uFE98\uFE91"));
}

TEST(ArabicRTLFixer, EndingTheEditDoesNotShapeTheShownTextTwice) {
  Field f;
  f.Type(U"\u0633");
  f.Type(U"\u0644");
  const std::string shown = f.field->text();
  // The text handed in is already in display order, and shaping it again would turn the two
  // letters round.
  f.fixer->OnEndTextEdit(shown);
  EXPECT_EQ(f.field->text(), shown);
}

TEST(ArabicRTLFixer, ALabelIsReshapedOnceWhenAsked) {
  Engine engine;
  SceneObject& object = engine.CreateObject("NickName");
  Text& label = object.Add<Text>();
  ArabicRTLFixer& fixer = object.Add<ArabicRTLFixer>();
  fixer.InitText();
  EXPECT_EQ(label.text, "") << "an empty label stays empty";
  label.text = U8(U"\u0644\u0627");
  // Lam and alef collapse into the single ligature FEFB, which shows that the label was both
  // joined and rewritten.
  fixer.InitText();
  EXPECT_EQ(label.text, U8(U"\uFEFB"));
  label.text = "Player7";
  fixer.InitText();
  EXPECT_EQ(label.text, "Player7");
}

TEST(LocalizeAllignment, FlipsToUpperRightAndSize27TheFrameAfterArabicIsChosen) {
  Engine engine;
  SceneObject& object = engine.CreateObject("Hint");
  Text& label = object.Add<Text>();
  object.Add<LocalizeAllignment>();
  // The first frame runs with no stored language and gives the left-aligned values that the Arabic
  // ones are compared with.
  engine.Step(0.02f);
  EXPECT_EQ(label.alignment, Text::Alignment::UpperLeft);
  EXPECT_FLOAT_EQ(label.fontSize, 30.0f);
  text::SetCurrentLanguage(engine.prefs(), "Arabic");
  engine.Step(0.02f);
  EXPECT_EQ(label.alignment, Text::Alignment::UpperRight);
  EXPECT_FLOAT_EQ(label.fontSize, 27.0f);
}

TEST(ForceAllignmentChange, PutsTheWantedAlignmentBackEveryFrame) {
  Engine engine;
  SceneObject& object = engine.CreateObject("Title");
  Text& label = object.Add<Text>();
  object.Add<ForceAllignmentChange>().textallignment = Text::Alignment::MiddleCenter;
  // Set after the wanted alignment, so only work done during the frame can bring the centre back.
  label.alignment = Text::Alignment::UpperRight;
  engine.Step(0.02f);
  EXPECT_EQ(label.alignment, Text::Alignment::MiddleCenter);
}

}  // namespace
}  // namespace pool

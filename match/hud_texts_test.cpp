/*
 * Pins down the text helpers of the match screen: the star index of a level, the shortened top-bar
 * nickname, the centre and bottom messages with the names put in, and a verdict reworded for the
 * other side. Each test calls the function directly with literal inputs, so no engine, table or
 * HUD object is needed. An empty optional is a real result here: it means there is nothing new to
 * show.
 */
#include "match/hud_texts.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

TEST(HudTexts, TheLevelStarFollowsTheBands) {
  struct Case { int level; int star; };
  // Neighbouring levels around a step, such as 5 and 6, 12 and 13 or 130 and 131, catch an
  // off-by-one in a band's limit.
  const Case cases[] = {{1, 0},  {5, 0},  {6, 1},  {12, 1}, {13, 2},  {25, 3},   {26, 4},
                        {42, 5}, {52, 6}, {63, 7}, {64, 8}, {88, 9},  {130, 10}, {131, 11}};
  for (const Case& c : cases) EXPECT_EQ(GetStarDependOnLevel(c.level), c.star) << c.level;
  // Index 0 is a real star, so a level below 1 has to give no value at all.
  EXPECT_EQ(GetStarDependOnLevel(0), std::nullopt);
  EXPECT_EQ(GetStarDependOnLevel(-3), std::nullopt);
}

TEST(HudTexts, TheTopBarCutsANicknameToThirteenCharacters) {
  EXPECT_EQ(TopBarName("Fourteen_chars"), "Fourteen_char");
  EXPECT_EQ(TopBarName("Thirteen_char"), "Thirteen_char");
  // In UTF-8 the ë takes two bytes, so the 13 characters kept here are 14 bytes long.
  EXPECT_EQ(TopBarName("Zoë_1234567890"), "Zoë_123456789") << "by characters, never inside one";
}

TEST(HudTexts, TheCentreAndBottomTextsPutTheNamesIn) {
  const HudNames names{"Ann", "Computer"};
  const LocalizeText english;  // the key is the English text
  struct Case { const char* what; std::string text; bool bottom; std::string shown; };
  // The same [Name] stands for the opponent in the centre but for the local player in the bottom
  // bar. ComputerName takes the opponent's name, and the doubled spaces of the keys come out
  // single.
  const Case cases[] = {
      {"a banner", "YOUR TURN", false, "YOUR TURN"},
      {"a placeholder in the centre", "[Name] is on a run", false, "Computer is on a run"},
      {"the computer's foul in the bar", "ComputerName  failed to hit the lowest numbered ball", true,
       "Computer failed to hit the lowest numbered ball"},
      {"its group foul", "ComputerName  failed to hit solid  Ball", true, "Computer failed to hit solid Ball"},
      {"the local foul", "You failed to hit the lowest numbered ball first", true,
       "You failed to hit the lowest numbered ball first"},
      {"a local placeholder", "Well played [Name]", true, "Well played Ann"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.bottom)
      EXPECT_EQ(BottomMessageText(c.text, names, english), c.shown);
    else
      EXPECT_EQ(CentreMessageText(c.text, false, true, names, english), c.shown);
  }
  EXPECT_EQ(CentreMessageText("YOUR TURN", false, true, {"Ann", ""}, english), std::nullopt)
      << "no opponent name: the previous text stays";
  // With the first-shot flag set, the passed text gives way to a breaking notice, and the third
  // argument picks whose break it is.
  EXPECT_EQ(CentreMessageText("YOUR TURN", true, true, names, english), "You are breaking");
  EXPECT_EQ(CentreMessageText("YOUR TURN", true, false, names, english), "Computer is Breaking");
  // The translation brings its own [Name], so the name has to go in after the key has been
  // translated.
  const LocalizeText german = [](std::string_view key) {
    return key == "Name  is Breaking" ? std::string("[Name] hat den Anstoss") : std::string(key);
  };
  EXPECT_EQ(CentreMessageText("x", true, false, names, german), "Computer hat den Anstoss");
  EXPECT_EQ(BottomMessageText("NameTag  missed", {"Ann", "NameTag"}, english), "NameTag missed")
      << "a nickname holding the key's word is kept whole";
}

TEST(HudTexts, TheOtherSidesVerdictNamesTheComputerInPractice) {
  // Bob is passed both times; the practice flag outranks the nickname.
  EXPECT_EQ(OtherSideVerdict("You pocketed the 8", true, "Bob"), "Computer pocketed the 8");
  EXPECT_EQ(OtherSideVerdict("You pocketed the 8", false, "Bob"), "Bob pocketed the 8");
}

}  // namespace
}  // namespace pool

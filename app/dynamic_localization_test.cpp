/*
 * Checks the hint text in two ways: by passing language names directly, and by reading the
 * language stored in an engine's preferences. The expected sentences are written out in full, so a
 * changed space or punctuation mark in the table fails here.
 */
#include "app/dynamic_localization.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/text/localization.h"

namespace pool {
namespace {

struct HintCase { const char* language; int32_t balls; const char* text; };

TEST(DynamicLocalization, BallsToPotInTheCurrentLanguage) {
  // Names with a region in brackets check that part of a name is enough to match. The Korean row
  // starts with the number because its leading text is empty, and unknown or empty names expect an
  // empty hint.
  const HintCase kCases[] = {
      {"English (United States)", 3, "Pot 3 more balls to win the game!"},
      {"German", 7, "Pot 7 weitere Kugeln, um das Spiel zu gewinnen!"},
      {"French", 1, "Pot 1 balles de plus pour gagner le match !"},
      {"Thai", 2, "เพิ่มลูกอีก  2 ลูกเพื่อชนะเกม!"},
      {"Portuguese (Brazil)", 4, "Pote mais 4 bolas para ganhar o jogo!"},
      {"Chinese (Simplified)", 5, "再赢5个球来赢得比赛！"},
      {"Japanese", 6, "ゲームに勝つために6個以上のボールをポットに入れます！"},
      {"Arabic", 2, "وعاء2أعود فيكرات أخرى للفوز في المباراة!"},
      {"Italian", 3, "Metti in buca altre 3 palle per vincere la partita!"},
      {"Korean", 3, "3개의 공을 더 넣으면 게임에서 승리합니다!"},
      {"Klingon", 3, ""},
      {"", 3, ""},
  };
  for (const HintCase& c : kCases) EXPECT_EQ(DynamicLocalization::ballToPot(c.balls, c.language), c.text) << c.language;
}

TEST(DynamicLocalization, ALaterRowReplacesAnEarlierMatch) {
  // A name holding two known words takes the later row of the table.
  EXPECT_EQ(DynamicLocalization::ballToPot(2, "English-Spanish"), "Pot 2 bolas más para ganar el juego!");
}

TEST(DynamicLocalization, ReadsTheStoredLanguage) {
  Engine engine;
  // Nothing has been stored yet, so a new engine is expected to give English.
  EXPECT_EQ(DynamicLocalization::ballToPot(engine, 3), "Pot 3 more balls to win the game!");
  text::SetCurrentLanguage(engine.prefs(), "German");
  EXPECT_EQ(DynamicLocalization::ballToPot(engine, 3), "Pot 3 weitere Kugeln, um das Spiel zu gewinnen!");
}

}  // namespace
}  // namespace pool

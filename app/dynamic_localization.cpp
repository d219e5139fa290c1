/*
 * Builds the hint of how many balls are left to pot by putting the number between two pieces of
 * text chosen by language name. The engine overload only reads the stored language and passes it
 * on to the other, which needs no engine and can be tested with plain names.
 */
#include "app/dynamic_localization.h"

#include "engine/engine.h"
#include "engine/text/localization.h"

namespace pool {

std::string DynamicLocalization::ballToPot(Engine& engine, int32_t ballCount) {
  return ballToPot(ballCount, text::CurrentLanguage(engine.prefs()));
}

std::string DynamicLocalization::ballToPot(int32_t ballCount, std::string_view languageName) {
  struct Row { std::string_view word; std::string_view before; std::string_view after; };
  // Tested in order; a later matching row replaces an earlier result.
  static constexpr Row kRows[] = {
      {"English", "Pot ", " more balls to win the game!"},
      {"German", "Pot ", " weitere Kugeln, um das Spiel zu gewinnen!"},
      {"French", "Pot ", " balles de plus pour gagner le match !"},
      {"Indonesian", "Pot ", " bola lebih untuk memenangkan permainan!"},
      {"Thai", "เพิ่มลูกอีก  ", " ลูกเพื่อชนะเกม!"},
      {"Russian", "Пот ", " больше шариков, чтобы выиграть игру!"},
      {"Spanish", "Pot ", " bolas más para ganar el juego!"},
      {"Portuguese", "Pote mais ", " bolas para ganhar o jogo!"},
      {"Chinese", "再赢", "个球来赢得比赛！"},
      {"Japanese", "ゲームに勝つために", "個以上のボールをポットに入れます！"},
      {"Turkish", "Pot ", " topu oyunu kazanmak için!"},
      {"Italian", "Metti in buca altre ", " palle per vincere la partita!"},
      {"Korean", "", "개의 공을 더 넣으면 게임에서 승리합니다!"},
  };
  const std::string n = std::to_string(ballCount);
  // Arabic returns at once, so it wins over any table row whose word is also in the name.
  if (languageName.find("Arabic") != std::string_view::npos) {
    return "وعاء" + n + "أعود فيكرات أخرى للفوز في المباراة!";
  }
  std::string text;
  for (const Row& row : kRows) {
    // The word may stand anywhere in the name, so "Portuguese (Brazil)" finds the Portuguese row.
    // The search is case-sensitive, and a name without a match leaves the text empty.
    if (languageName.find(row.word) != std::string_view::npos) text = std::string(row.before) + n + std::string(row.after);
  }
  return text;
}

}  // namespace pool

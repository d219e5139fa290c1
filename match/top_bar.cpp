/*
 * Fills the top bar in one pass from a prepared input; practice gets two fixed names and leaves
 * before level, star, prize and level bar are touched.
 */
#include "match/top_bar.h"

#include "match/hud_texts.h"

namespace pool {

void TopBarUI::Start(const TopBarInput& in) {
  nineBallNames = in.nineBall;
  mTopNineballParent = in.nineBall;
  mTopPlayerballParent = mTopOpponentballParent = !in.nineBall;
  if (in.practice) {
    nickName1 = std::string(kPracticePlayerName);
    nickName2 = std::string(kComputerName);
    return;
  }
  nickName1 = TopBarName(in.localNickname);
  nickName2 = TopBarName(in.opponentNickname);
  level1 = std::to_string(in.localLevel);
  playerStartImage = GetStarDependOnLevel(in.localLevel);
  betAmount = in.prizeText;
  // A maximum of 0 gives an empty bar instead of a division by zero; 30 of 120 gives 0.25.
  levelBar1 = in.localMaxPoint > 0 ? static_cast<float>(in.localPoint) / static_cast<float>(in.localMaxPoint) : 0.0f;
}

}  // namespace pool

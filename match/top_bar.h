#pragma once
// The match screen's top bar (TopBarUI): the two names, the local level with
// its star and level bar, the prize, and which ball rows show. Filled once when
// the bar starts; the window view draws what it holds.

#include <optional>
#include <string>

namespace pool {

/// What the top bar is filled from.
struct TopBarInput {
  bool nineBall = false;
  bool practice = false;
  std::string localNickname, opponentNickname;
  int localLevel = 0;
  int localPoint = 0, localMaxPoint = 0;
  /// The stake tier's prize as the app's coin formatter writes it; empty when it gives nothing.
  std::string prizeText;
};

class TopBarUI {
 public:
  /// Fills the bar (when the top bar starts).
  void Start(const TopBarInput& in);

  std::string nickName1, nickName2;
  std::string level1, level2;
  std::string betAmount;
  float levelBar1 = 0, levelBar2 = 0;  ///< level bar fills 0..1
  /// Star picture index (of the 12) beside each name; none shows no star.
  std::optional<int> playerStartImage, opponentStarImage;
  /// Which ball rows show.
  bool mTopNineballParent = false, mTopPlayerballParent = true, mTopOpponentballParent = true;
  /// Nine-ball: the names lean toward the row between them and the stars sit
  /// on their nine-ball anchors (star1, star2).
  bool nineBallNames = false;
};

}  // namespace pool

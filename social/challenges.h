#pragma once
// Friend challenges: the stake panel whose cards create a two-player room
// named after the challenge (challenger side, with a 10 s wait), and the popup
// that polls the room list every 0.1 s and offers a challenge addressed to
// this player by a friend (challenged side). Accepting joins the room; the
// room manager's friend match start then takes both devices to "Game0".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "rules/data/bet.h"
#include "social/challenge_room.h"

namespace pool {

class Image;
class Text;

/// Who a friend match may be played against, for the room manager's check of
/// the profile that arrives in the room (one per device).
struct FriendChallengeState {
  /// The challenger's side: the friend's user id the room was made for.
  std::string challengedUserId;
  /// The challenged side: the challenger as the accepted room named them.
  std::string challengerNickname;
  bool challenger = false;
  bool active = false;
};

class MatchWithFriend : public Component {
 public:
  struct Statics {
    MatchWithFriend* instance = nullptr;
  };
  static MatchWithFriend* instance(Engine& engine);

  std::string friendUser_Id;
  SceneObject* panel = nullptr;  ///< what opens and closes (scaled)
  SceneObject* timerPopup = nullptr;
  Text* timerText = nullptr;
  std::vector<int32_t> coinsForBet;
  /// Scrolls the paged stake cards to the first (simpleScrollSnapScript's jump).
  std::function<void()> firstPage;
  /// Seconds the challenger waits for the friend.
  static constexpr int kWaitSeconds = 10;

  void ShowMatchWithFriendPannel();
  void CloseMatchWithFriendPannel();
  void StartCoroutinesFor();

 protected:
  void OnCreate() override;
  void OnRemove() override;

 private:
  Routine Countdown();
  Routine TimeOut();
  Routine Scale(float to, bool hideAfter);
  RoutineId countdown_ = 0, timeout_ = 0;
};

/// One stake card of the challenge panel.
class FriendChallengeButton : public Component {
 public:
  bool showGuideLine = true;
  int gameMode = 0;  ///< GameManager::GameMode as its number
  int32_t betIndex = 1;
  std::string cityName;
  bool mCall8Ball = false, mCallAllShots = false, mCall9Ball = false;
  int64_t mBetAmount = 0, mPrizeAmount = 0;
  std::string mRules;
  SceneObject *firstPage = nullptr, *rulePage = nullptr;
  Bet setBet;
  bool showingRule = false;

  void ChallangeButton();
  Bet SetMyBet();
  void ShowRules();
  void HideRules();

 protected:
  void OnActivate() override;

 private:
  Routine Flip(bool toRules);
};

/// The incoming-challenge popup.
class RequestChallenge : public Component {
 public:
  struct Statics {
    RequestChallenge* instance = nullptr;
  };
  static RequestChallenge* instance(Engine& engine);

  SceneObject* challengeBtn = nullptr;  ///< the popup object
  Image *Avatar = nullptr, *CustomAvatar = nullptr, *starImage = nullptr;
  Text *LevelNum = nullptr, *userName = nullptr;
  std::string roomName;
  /// The challenge of the room shown.
  std::optional<Challenge> shown;
  int32_t counAnount = 0;
  Bet setBet;
  static constexpr float kPollSeconds = 0.1f;

  /// Fills the popup from a room name (with its "Challenge" prefix).
  bool ShowIcon(const std::string& name);
  void OnClickAccept();
  Bet SetMyBet() const;
  void closeRequestPopup();
  /// The first listed room this player should be offered; none when there is none.
  std::optional<std::string> FindChallengeRoom();

 protected:
  void OnFirstFrame() override;
  void OnRemove() override;

 private:
  Routine Poll();
  /// Rooms already logged as unreadable or not from a friend (logged once each).
  std::vector<std::string> refused_;
  std::string declined_;
};

/// Installs the friend-match check of the room manager: the challenger plays only
/// the friend it challenged, the challenged side only a friend.
void InstallFriendMatchCheck(Engine& engine);

}  // namespace pool

#pragma once
// The lobby's notices panel: one row per achievement the run's queue holds
// (level-up, rank-up, trophy, cup), with its bonus, a get button that only
// marks the row claimed (the server credited the bonus with the match), a
// share button for the notice's page, and a coin rain while new notices show.

#include <string>
#include <vector>

#include "engine/component.h"
#include "shop/rewards/notices.h"

namespace pool {

class Button;
class Engine;
class Image;
class NotificationPanel;
class Text;

/// One notice row.
class Notification : public Component {
 public:
  /// The notice's picture (level-up, rank-up, the trophy's or the cup's).
  Image* notificationIcon = nullptr;
  Text *Level = nullptr, *NotificationText = nullptr, *RewardAmount = nullptr, *RewardType = nullptr;
  /// The reward's picture (cash or coins) beside its amount.
  Image* rewardPicture = nullptr;
  SceneObject* Crown = nullptr;
  Button *GetButton = nullptr, *ShareFBButton = nullptr;
  /// The row's coin animation (scene content).
  SceneObject* CoinAnimation = nullptr;
  SceneObject *GetContainer = nullptr, *ShareContainer = nullptr;
  /// The panel that made the row: its pictures.
  NotificationPanel* panel = nullptr;
  std::string shareAssetsBaseUrl, gameTypeSuffix, originalText, shareImageUrl;
  bool RewardClaimed = false;
  int crownIndex = -1;

  void SetNotificationLevelUp(int32_t level, int32_t reward, bool rewardInCash);
  void SetNotificationRankUp(int32_t rank, const std::string& rankName, int32_t reward, const std::string& text,
                             bool rewardInCash);
  void SetTrophy(int32_t id, const std::string& text, int32_t reward, bool rewardInCash);
  void SetCup(int32_t id, const std::string& text, int32_t reward, bool rewardInCash);
  void HandleGetButtonClicked();
  void HandleShareFBButtonClicked();
  void HandleResult();
  void SetShareState(bool state);
  /// Waits 1 s and changes nothing (the share state stays as the share's result left it).
  Routine changeShareState();

 private:
  void Reward(int32_t reward, bool cash);
  void Icon(const std::string& picture);
};

class NotificationPanel : public Component {
 public:
  /// The pictures, by name: the trophies by trophy id and the cups by cup id
  /// (id 1 first; poolCup is appended to the cups when the panel is built),
  /// the tournament cups, the level-up and rank-up pictures, the two reward
  /// kinds and the crowns (at least 4 for ranks up to 14).
  std::vector<std::string> trophys, cups;
  std::string poolCup, poolCupEU, levelUpImage, rankUpImage, CashReward, CoinsReward;
  std::vector<std::string> Crowns;
  /// The Play Games achievement of each trophy, by trophy id (settings of the account).
  std::vector<std::string> googleAchievments;
  std::vector<Archievment> Archievments;
  std::vector<Notification*> Notifications;
  std::vector<SceneObject*> CoinRainParticles, scrollButtons;
  SceneObject *container = nullptr, *newNot = nullptr, *noNewNot = nullptr;
  Button* CloseButton = nullptr;
  /// The mark of new notices (scene content).
  SceneObject* HaveNewNotification = nullptr;
  bool archivmentsShown = false;

  static NotificationPanel* instance(Engine& engine);

  void ShowArchievments(bool changeSize);
  void setActiveButtons(bool state);
  void DisableCoins();
  /// Walks the rows; a claim changes nothing further (the bonus came with the match).
  void CheckAllClaimed();
  /// The picture of a trophy or a cup by its id; empty when there is none.
  std::string TrophyPicture(int32_t id) const;
  std::string CupPicture(int32_t id) const;
  /// The crown picture of a rank (position rank - 11 from rank 12, else the first).
  std::string CrownPicture(int32_t rank) const;

 protected:
  void OnCreate() override;
  void OnRemove() override;

 private:
  Routine coinRain();
  Notification& MakeRow(int a);
};

/// The panel inside the lobby's notices popup.
NotificationPanel& BuildNotificationPanel(Engine& engine, SceneObject& popup);

}  // namespace pool

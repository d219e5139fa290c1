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
class Text;

/// One notice row.
class Notification : public Component {
 public:
  Text *Level = nullptr, *NotificationText = nullptr, *RewardAmount = nullptr, *RewardType = nullptr;
  SceneObject* Crown = nullptr;
  Button *GetButton = nullptr, *ShareFBButton = nullptr;
  SceneObject *GetContainer = nullptr, *ShareContainer = nullptr;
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

 private:
  void Reward(int32_t reward, bool cash);
};

class NotificationPanel : public Component {
 public:
  std::vector<Archievment> Archievments;
  std::vector<Notification*> Notifications;
  std::vector<SceneObject*> CoinRainParticles, scrollButtons;
  SceneObject *container = nullptr, *newNot = nullptr, *noNewNot = nullptr;
  bool archivmentsShown = false;

  static NotificationPanel* instance(Engine& engine);

  void ShowArchievments(bool changeSize);
  void setActiveButtons(bool state);
  void DisableCoins();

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

#pragma once
// The rewarded videos that pay: the lobby's coin video (MultipleAdLoadManager,
// at most 5 a local day, coins by level), the cash video that collects the
// daily cash gift (CashAdSccript), and the result screen's video for coins
// by stake tier (InGameAds). Each preloads one video when it starts; a tap
// when that one is not ready loads a fresh one behind the wait popup and
// gives up after 25 s with the not-available look. The coins and the cash are
// credited by the game server (AddCoin, AddCash), whose reply sets the
// balance. The lobby side also has the video button (CallRewardAdOnButtonClick),
// the counter of coin videos left (LimitVideoAds) and the coin texts
// (ShowRewardText).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace pool {

class AdObject;
class Button;
class Text;

/// What the three videos share.
class RewardedVideo : public Component {
 public:
  /// The ads app id (a setting).
  std::string appId;
  /// Seconds spent waiting for a video loaded on demand.
  float tempTime = 0;
  /// The longest wait for a video loaded on demand, in seconds.
  static constexpr float kWaitSeconds = 25.0f;

 protected:
  /// Starts the ads service and preloads the stored video.
  void StartVideos();
  /// A new rewarded ad for `unitId` with this member's reward and close, loading.
  std::unique_ptr<AdObject> CreateAndLoadRewardedAd(const std::string& unitId);
  /// The wait routine: a fresh video behind the wait popup, for at most 25 s.
  Routine WaitForVideo(std::string unitId);
  bool InternetReachable() const;
  void NoInternet();
  /// Sends AddCoin; false (logged) without a game server.
  bool SendCoins(int32_t coins);
  void AdCompleted();

  virtual std::unique_ptr<AdObject>& StoredVideo() = 0;
  virtual const std::string& UnitId() const = 0;
  virtual void ShowLoadAd() = 0;
  virtual void ShowNotAvailable() = 0;
  virtual void CloseLoadAdPopUp() = 0;
  virtual void OnReward(const std::string& type, double amount) = 0;
  virtual void OnClosed() = 0;

 private:
  // Videos loaded on demand stay until they have been shown and closed.
  std::vector<std::unique_ptr<AdObject>> fresh_;
};

/// The lobby's coin video.
class MultipleAdLoadManager : public RewardedVideo {
 public:
  struct Statics {
    MultipleAdLoadManager* instance = nullptr;
  };
  static MultipleAdLoadManager* instance(Engine& engine);

  std::unique_ptr<AdObject> rewardedAdCoin;
  std::string coinId;

  // The wait popup's looks.
  void ShowLoadAd() override;
  void ShowNotAvailable() override;
  void CloseLoadAdPopUp() override;
  void OnButtonClickedShowCoinAds();
  /// Stops every wait of the component (the wait popup's close).
  void StopProcess() { StopAllRoutines(); }
  /// The views left today, as stored.
  int32_t Limit();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override { StartVideos(); }
  void OnRemove() override;
  std::unique_ptr<AdObject>& StoredVideo() override { return rewardedAdCoin; }
  const std::string& UnitId() const override { return coinId; }
  void OnReward(const std::string& type, double amount) override;
  void OnClosed() override;
};

/// The lobby's cash video: the daily cash gift's collection.
class CashAdSccript : public RewardedVideo {
 public:
  struct Statics {
    CashAdSccript* instance = nullptr;
  };
  static CashAdSccript* instance(Engine& engine);

  std::unique_ptr<AdObject> rewardedAdCash;
  std::string cashID;

  // The wait popup's looks.
  void ShowLoadAd() override;
  void ShowNotAvailable() override;
  void CloseLoadAdPopUp() override;
  void OnButtonClickedShowCashAds();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override { StartVideos(); }
  void OnRemove() override;
  std::unique_ptr<AdObject>& StoredVideo() override { return rewardedAdCash; }
  const std::string& UnitId() const override { return cashID; }
  void OnReward(const std::string& type, double amount) override;
  void OnClosed() override;
};

/// The result screen's video for coins by stake tier, in the match scene.
class InGameAds : public RewardedVideo {
 public:
  struct Statics {
    InGameAds* instance = nullptr;
  };
  static InGameAds* instance(Engine& engine);

  std::unique_ptr<AdObject> rewardedAdGameOver;
  std::string cashID;
  /// The result popup's video button.
  Button* showAdButton = nullptr;
  /// The match's wait popup: its loading and not-available looks.
  SceneObject *loadAdObj = nullptr, *loadingVideoObj = nullptr, *videoNotAvailable = nullptr;

  /// The result is shown: the button for a logged-in player after any match but a tournament's.
  void OnGameEnd();
  // The wait popup's looks.
  void ShowLoadAd() override;
  void ShowNotAvailable() override;
  void CloseLoadAdPopUp() override;
  void OnButtonClickedShowResultAds();
  void OnShowAdButtonClicked();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemove() override;
  std::unique_ptr<AdObject>& StoredVideo() override { return rewardedAdGameOver; }
  const std::string& UnitId() const override { return cashID; }
  void OnReward(const std::string& type, double amount) override;
  void OnClosed() override;

 private:
  bool decided_ = false;
};

/// A video button: the cash, coin or result-screen video.
class CallRewardAdOnButtonClick : public Component {
 public:
  enum class AdType : int32_t { CASH = 0, COIN = 1, GAMEOVER = 2 };
  Button* mAdButton = nullptr;
  AdType mAdType = AdType::COIN;

  void Click();

 protected:
  void OnFirstFrame() override;

 private:
  bool wired_ = false;
};

/// The counter of coin videos left today; its own image is the button face.
class LimitVideoAds : public Component {
 public:
  std::string enableSprite, disableSprite;
  SceneObject* comeBackTomorrow = nullptr;
  std::vector<SceneObject*> activeUi;
  Text* remainingAdText = nullptr;

  void UpdateData();

 protected:
  void OnActivate() override { UpdateData(); }
};

/// The coin amount of a video in the player's language, and the offer-wall button's visibility.
class ShowRewardText : public Component {
 public:
  Text *rewardButtonText = nullptr, *rewardButtonTextInside = nullptr;
  Text *mWatchVideCoinsButtonText = nullptr, *mWatchVideCoinsPopup2ButtonText = nullptr;
  SceneObject* mOfferWallGameObject = nullptr;

  std::string mDynamicLanguageText(int32_t value);
  void Refresh();

 protected:
  void OnActivate() override { Refresh(); }
};

/// Adds the coin video, the cash video, their button, counter and texts, and
/// the offer walls to the lobby's logged-in view.
void BuildLobbyVideos(Engine& engine, SceneObject& view);
/// Adds the result screen's video and the interstitial after practice to a match scene.
void AddMatchAds(Engine& engine);
/// The result screen's video offer for a number of coins.
std::string ResultAdOfferText(int32_t coins);

}  // namespace pool

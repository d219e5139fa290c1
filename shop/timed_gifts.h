#pragma once
// The two timed gifts: their countdowns (FreeCashManager: 1 cash, then 24 h;
// FreeCoinManagerNew: 50 coins, then 1 h), which live on the app object for
// the whole run and keep their state in the preferences across pauses and
// restarts, and the lobby's two buttons with their popups (TimerGift,
// TimerGiftNew). A claim restarts the wait at once; if the credit does not
// arrive the gift can be claimed again.

#include <string>

#include "engine/component.h"
#include "shop/rewards/timed_gift.h"

namespace pool {

class Button;
class Engine;
class Text;

/// A countdown kept in the preferences under a time key and a remaining key.
class GiftTimer : public Component {
 public:
  GiftTimer(float maxTime, std::string timeKey, std::string leftKey)
      : countdown(maxTime), timeKey_(std::move(timeKey)), leftKey_(std::move(leftKey)) {}
  GiftCountdown countdown;
  float& timeLeft() { return countdown.timeLeft; }
  void Store();
  void Restore();

 protected:
  void OnCreate() override { Restore(); }
  void OnFrame() override;
  void OnAppPause(bool paused) override;
  void OnAppFocus(bool focused) override;
  void OnRemove() override { Store(); }

 private:
  std::string timeKey_, leftKey_;
};

class FreeCashManager : public GiftTimer {
 public:
  static constexpr float maxCashTime = 86400;
  FreeCashManager() : GiftTimer(maxCashTime, "lastStoreTime", "timeleft") {}
  static FreeCashManager* instance(Engine& engine);

 protected:
  void OnCreate() override;
  void OnRemove() override;
};

class FreeCoinManagerNew : public GiftTimer {
 public:
  static constexpr float maxTime = 3600;
  FreeCoinManagerNew() : GiftTimer(maxTime, "lastStoreTime1", "timeleft1") {}
  static FreeCoinManagerNew* instance(Engine& engine);
  /// Run after every login; the countdown needs nothing then.
  void SetTime() {}

 protected:
  void OnCreate() override;
  void OnRemove() override;
};

/// The lobby's free-cash button.
class TimerGift : public Component {
 public:
  Button* cashButton = nullptr;
  Text *timeLeftText = nullptr, *pouuptext = nullptr;
  SceneObject *canGetFreeContainer = nullptr, *waitToGetFreeContainer = nullptr, *popup = nullptr,
             *getCashPopUp1 = nullptr, *getCashPopUp2 = nullptr;
  bool interactive = false, adShown = false;
  std::string tempText;

  void OnGettingReward();
  /// The video's reward: 1 cash sent, the wait restarted.
  void ChangeTimerCashSprite();
  void OpenCashPopup1();
  void CloseCashPopup1();
  void CloseCashPopup2();
  static std::string languageText(const GiftTime& t, Text* label);

 protected:
  void OnFirstFrame() override { OnFrame(); }
  void OnFrame() override;
};

/// The lobby's free-coin button.
class TimerGiftNew : public Component {
 public:
  Button* cashButton = nullptr;
  Text *getFreeCountTime = nullptr, *pouuptext = nullptr;
  SceneObject *canGetFreeContainer = nullptr, *waitToGetFreeContainer = nullptr, *popup = nullptr,
             *getCoinPopup1 = nullptr, *getCoinPopup2 = nullptr;
  bool interactive = false;
  std::string tempText;

  void OnGettingReward();
  void CloseCoinPopUp1();
  void CloseCoinPopUp2();
  static std::string languageText(const GiftTime& t, Text* label);

 protected:
  void OnFirstFrame() override { OnFrame(); }
  void OnFrame() override;
};

/// The two buttons on the lobby's logged-in view, with their popups on `popups`.
void BuildTimedGiftButtons(Engine& engine, SceneObject& view, SceneObject& popups);

}  // namespace pool

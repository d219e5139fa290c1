#pragma once
// Full-screen ads asked for by call id. Screens raise a request on the
// device's hub (MonitizationEvent) with a call id and an ad type; the ads
// bootstrap (MonitizationHandler, one for the run) makes one slot
// (AdvertizementInstance) per configured record, and the slot whose call id
// and type match shows its preloaded ad. A slot loads again after every show,
// and after a failed load waits 1 s, doubling to 60 s, before it tries again.
// A rewarded slot keeps its own reward flag and passes the reward on under
// its own call id; its watch ends when the video closes.
//
// GameEvents carries the ad-skipped event of the lobby's coin video.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "services/ad_backoff.h"
#include "services/event_hub.h"

namespace pool {

class AdObject;
class AdsPort;
class Engine;

enum class AdType : int32_t { BANNER = 0, INTERSTITIAL = 1, REWARD = 2 };
const char* ToString(AdType type);

/// The device's ad request hub.
struct MonitizationEvent {
  EventHub<const std::string&, AdType> OnAdCalled;
  EventHub<const std::string&> OnRewardReceived;
  /// Asks every listening slot for the ad of a call id and type.
  static void ShowAdvertizment(Engine& engine, const std::string& callId, AdType adtype);
  /// A rewarded slot's video paid its reward.
  static void GetVideoReward(Engine& engine, const std::string& callId);
};

/// The device's hub of the ad-skipped event.
struct GameEvents {
  EventHub<> OnAddSkipped;
  static void SkipAdd(Engine& engine);
};

/// One configured ad slot.
struct MonitizationIDClass {
  std::string AdCallID;
  AdType adType = AdType::BANNER;
  std::string androidID;
  std::string iosID;
};

class MonitizationHandler;

/// One live ad slot on the bootstrap's object.
class AdvertizementInstance : public Component {
 public:
  AdType adType = AdType::BANNER;
  std::string adUnitId;
  std::unique_ptr<AdObject> mRewardedAd;
  std::unique_ptr<AdObject> mInterstitialAd;
  std::string AdCallId;
  MonitizationHandler* mMonitizationHandler = nullptr;
  /// The video of this slot paid its reward and it is not passed on yet.
  bool eligibleForReward = false;

  /// Loads what the slot's type needs (nothing for a banner).
  void Init();
  /// The hub's request.
  void OnAdCalled(const std::string& callId, AdType type);
  /// The wait before the next load after a failure (seconds), for the log and tests.
  float lastRetryDelay() const { return lastRetryDelay_; }
  /// The reward watch is running.
  bool watching() const { return watch_ != 0; }

  /// Seconds between the reward watch's looks at the flag.
  static constexpr float kWatchSeconds = 0.5f;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  AdsPort* Ads() const;
  void RequestInterstitial();
  void CreateAndLoadRewardedAd();
  void LoadFailed();
  Routine ReloadAfter(float seconds);
  Routine RewardWatch();
  void PassReward();

  int64_t listener_ = 0;
  RoutineId watch_ = 0, reload_ = 0;
  LoadBackoff backoff_;
  float lastRetryDelay_ = 0;
};

/// The ads bootstrap: one for the run; a second copy removes itself.
class MonitizationHandler : public Component {
 public:
  struct Statics {
    MonitizationHandler* instance = nullptr;
  };
  static MonitizationHandler* instance(Engine& engine);

  std::vector<MonitizationIDClass> m_MonitizationIDClass;
  std::string m_AppID;
  /// The ads app id (a setting), written into m_AppID at start.
  std::string appIdSetting;

  /// The slots made from the records, in their order.
  const std::vector<AdvertizementInstance*>& slots() const { return slots_; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDeactivate() override;
  void OnRemove() override;

 private:
  std::vector<AdvertizementInstance*> slots_;
  int64_t rewardListener_ = 0;
  bool duplicate_ = false;
};

}  // namespace pool

/*
 * Turns an ad request raised on the hub into a shown ad, and an earned reward into an event back
 * on the hub. The bootstrap initializes the ads service before it makes its slots, since a slot
 * starts its first load at once. A slot then goes round in a loop: Init loads, the load callbacks
 * reset or start the retry wait, a request shows the ad, and closing it leads to Init again. For a
 * rewarded video the earned-reward callback only sets a flag, which a polling routine passes on.
 */
#include "services/monitization.h"

#include "core/log.h"
#include "engine/engine.h"
#include "services/ad_port.h"
#include "services/ad_services.h"

namespace pool {

const char* ToString(AdType type) {
  switch (type) {
    case AdType::BANNER: return "BANNER";
    case AdType::INTERSTITIAL: return "INTERSTITIAL";
    case AdType::REWARD: break;
  }
  return "REWARD";
}

void MonitizationEvent::ShowAdvertizment(Engine& engine, const std::string& callId, AdType adtype) {
  engine.Context<MonitizationEvent>().OnAdCalled.Raise(callId, adtype);
}

void MonitizationEvent::GetVideoReward(Engine& engine, const std::string& callId) {
  engine.Context<MonitizationEvent>().OnRewardReceived.Raise(callId);
}

void GameEvents::SkipAdd(Engine& engine) { engine.Context<GameEvents>().OnAddSkipped.Raise(); }

// ---- One slot ----------------------------------------------------------------------------------

AdsPort* AdvertizementInstance::Ads() const { return engine().Context<AdServices>().ads.get(); }

void AdvertizementInstance::Init() {
  switch (adType) {
    case AdType::INTERSTITIAL: RequestInterstitial(); break;
    case AdType::REWARD: CreateAndLoadRewardedAd(); break;
    case AdType::BANNER: break;
  }
}

void AdvertizementInstance::LoadFailed() {
  // Waits, doubling up to a minute, rather than asking a failing network again at once.
  lastRetryDelay_ = backoff_.NextDelay();
  // Keeps at most one retry pending: two timers would each call Init, and the second would replace
  // the ad the first had just begun to load.
  if (reload_ != 0) StopRoutine(reload_);
  reload_ = StartRoutine(ReloadAfter(lastRetryDelay_));
}

Routine AdvertizementInstance::ReloadAfter(float seconds) {
  co_await Wait(seconds);
  // Cleared before Init: a load that fails at once comes back into LoadFailed, which would
  // otherwise stop the very routine that is running.
  reload_ = 0;
  Init();
}

void AdvertizementInstance::RequestInterstitial() {
  AdsPort* ads = Ads();
  if (ads == nullptr) {
    engine().log().Warning("ads: no ads service; slot " + AdCallId + " stays empty");
    return;
  }
  Log& log = engine().log();
  AdCallbacks cb;
  cb.loaded = [this, &log] {
    backoff_.Reset();
    log.Info("HandleAdLoaded event received");
  };
  cb.failedToLoad = [this, &log](const std::string& message) {
    log.Info("HandleFailedToReceiveAd event received with message: " + message);
    LoadFailed();
  };
  cb.opened = [&log] { log.Info("HandleAdOpened event received"); };
  // The next interstitial is ready for the next request.
  cb.closed = [this, &log] {
    log.Info("HandleAdClosed event received");
    Init();
  };
  cb.leavingApplication = [&log] { log.Info("HandleAdLeavingApplication event received"); };
  mInterstitialAd = ads->Create(AdFormat::Interstitial, adUnitId, std::move(cb));
  mInterstitialAd->Load();
}

void AdvertizementInstance::CreateAndLoadRewardedAd() {
  AdsPort* ads = Ads();
  if (ads == nullptr) {
    engine().log().Warning("ads: no ads service; slot " + AdCallId + " stays empty");
    return;
  }
  Log& log = engine().log();
  AdCallbacks cb;
  cb.loaded = [this, &log] {
    backoff_.Reset();
    log.Debug("HandleRewardedAdLoaded event received");
  };
  cb.failedToLoad = [this, &log](const std::string& message) {
    log.Debug("HandleRewardedAdFailedToLoad event received with message: " + message);
    LoadFailed();
  };
  cb.failedToShow = [&log](const std::string& message) {
    log.Debug("HandleRewardedAdFailedToShow event received with message: " + message);
  };
  cb.opened = [this, &log] {
    log.Debug("HandleRewardedAdOpening event received");
    // A watch that is already running is kept, so the slot has one poller and an earned reward is
    // raised once.
    if (watch_ == 0) watch_ = StartRoutine(RewardWatch());
  };
  cb.closed = [this, &log] {
    log.Debug("HandleRewardedAdClosed event received");
    // Suppose the video opens at 0 s, the reward comes at 30.2 s and the close at 30.3 s: the flag
    // is set, so the watch stays and passes the reward at about 30.5 s. Stopping it here would
    // lose the reward.
    if (eligibleForReward) return;  // the watch passes it on at its next look
    // Closed without a reward: the watch ends, and the used video makes room for the next.
    if (watch_ != 0) StopRoutine(watch_);
    watch_ = 0;
    Init();
  };
  cb.earnedReward = [this](const std::string&, double) { eligibleForReward = true; };
  mRewardedAd = ads->Create(AdFormat::Rewarded, adUnitId, std::move(cb));
  mRewardedAd->Load();
}

Routine AdvertizementInstance::RewardWatch() {
  while (!eligibleForReward) co_await Wait(kWatchSeconds);
  watch_ = 0;
  PassReward();
}

void AdvertizementInstance::PassReward() {
  // The flag goes down first, or the next video's watch would find it still set and pay before
  // anything was earned.
  eligibleForReward = false;
  MonitizationEvent::GetVideoReward(engine(), AdCallId);
  Init();
}

void AdvertizementInstance::OnAdCalled(const std::string& callId, AdType type) {
  // A request reaches all listening slots. One of another type leaves before the log line; one of
  // the same type but another call id logs the request and goes no further.
  if (type != adType) return;
  Log& log = engine().log();
  log.Info(std::string("ads: request for ") + ToString(type));
  if (type == AdType::INTERSTITIAL && callId == AdCallId) {
    log.Info("Called");
    if (mInterstitialAd && mInterstitialAd->IsLoaded()) {
      mInterstitialAd->Show();
    } else {
      log.Info("Interstitial is not ready yet");
    }
  } else if (type == AdType::REWARD && callId == AdCallId) {
    if (mRewardedAd && mRewardedAd->IsLoaded()) mRewardedAd->Show();
  }
}

void AdvertizementInstance::OnActivate() {
  // Zero means not listening. Without this test a second activation would add a second listener,
  // and one request would reach the slot twice.
  if (listener_ != 0) return;
  listener_ = engine().Context<MonitizationEvent>().OnAdCalled.Add(
      [this](const std::string& callId, AdType type) { OnAdCalled(callId, type); });
}

void AdvertizementInstance::OnDeactivate() {
  if (listener_ != 0) engine().Context<MonitizationEvent>().OnAdCalled.Remove(listener_);
  listener_ = 0;
}

// ---- The bootstrap -----------------------------------------------------------------------------

MonitizationHandler* MonitizationHandler::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void MonitizationHandler::OnCreate() {
  Statics& s = engine().Context<Statics>();
  if (s.instance != nullptr) {
    // The mark is needed as well as the removal: it keeps this copy's OnFirstFrame, should it
    // still run, from making a second set of slots.
    duplicate_ = true;
    engine().Remove(object());
    return;
  }
  s.instance = this;
  engine().KeepAcrossScenes(object());
}

void MonitizationHandler::OnFirstFrame() {
  if (duplicate_) return;
  m_AppID = appIdSetting;
  if (AdsPort* ads = engine().Context<AdServices>().ads.get()) {
    ads->SetAppPauseWhileShowing(true);
    ads->Initialize(m_AppID);
  }
  for (const MonitizationIDClass& record : m_MonitizationIDClass) {
    AdvertizementInstance& slot = object().Add<AdvertizementInstance>();
    // The fields are filled before Init, which reads the type to choose the load and the unit id
    // to create the ad.
    slot.adType = record.adType;
    slot.AdCallId = record.AdCallID;
    slot.mMonitizationHandler = this;
    slot.adUnitId = record.androidID;
    slot.Init();
    slots_.push_back(&slot);
  }
  // The reward event has no grant behind it; the lobby's call id is only told apart.
  rewardListener_ = engine().Context<MonitizationEvent>().OnRewardReceived.Add([this](const std::string& callId) {
    engine().log().Debug(callId == "Lobby" ? "ads: lobby video reward" : "ads: video reward for " + callId);
  });
}

void MonitizationHandler::OnDeactivate() {
  if (rewardListener_ != 0) engine().Context<MonitizationEvent>().OnRewardReceived.Remove(rewardListener_);
  rewardListener_ = 0;
}

void MonitizationHandler::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // A duplicate being removed leaves the pointer to the first handler alone.
  if (s.instance == this) s.instance = nullptr;
}

}  // namespace pool

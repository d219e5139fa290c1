#pragma once
// The stand-in for the mobile ads service on a device without one (desktop,
// tests). A load takes `loadSeconds` and fills with the chance `fillRate`
// (from a seeded generator, or as scripted per unit id); an unfilled load
// fails with "No fill". A shown full-screen ad plays on the screen's overlay:
// an interstitial until the player closes it, a rewarded video for
// `videoSeconds`, after which it pays its reward; closing it before then pays
// nothing. Nothing is shown that was not loaded, and an ad object serves one
// show. Callbacks come from Pump only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "services/ad_port.h"

namespace pool {

class Log;

class LocalAds : public AdsPort {
 public:
  struct Options {
    /// Seconds a load takes before it fills or fails.
    double loadSeconds = 1.0;
    /// The share of loads that fill, 0 to 1.
    double fillRate = 1.0;
    /// Seconds a rewarded video plays before it pays.
    double videoSeconds = 5.0;
    /// What a rewarded video pays.
    std::string rewardType = "coins";
    double rewardAmount = 1;
    /// Seeds the fill draws.
    uint32_t seed = 1;
  };

  /// What the overlay shows: the full-screen ad playing, if any, and the banner.
  struct Showing {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    double seconds = 0;    ///< played so far
    double duration = 0;   ///< a rewarded video's length; 0 for an interstitial
    bool rewarded = false; ///< the reward was paid
  };

  LocalAds(Options options, Log& log);
  ~LocalAds() override;

  /// The outcome of the next loads of `unitId` (true fills), before the fill rate is drawn.
  void ScriptFill(const std::string& unitId, bool fills);
  /// Changes the fill rate and the load time (a device going off line, a slow network).
  void SetFillRate(double rate) { options_.fillRate = rate; }
  void SetLoadSeconds(double seconds) { options_.loadSeconds = seconds; }
  void SetVideoSeconds(double seconds) { options_.videoSeconds = seconds; }
  const Options& options() const { return options_; }

  /// The full-screen ad on the screen, or null.
  const Showing* showing() const;
  /// The player closes the full-screen ad (the overlay's close button).
  void Close();
  /// The player leaves the app through the ad (an interstitial's click).
  void Click();
  /// A banner is on the screen.
  bool bannerShown() const;
  /// Loads started so far, for one unit id (all with an empty id).
  int loadsStarted(const std::string& unitId = {}) const;
  bool initialized() const { return initialized_; }

  void SetAppPauseWhileShowing(bool pause) override { pauseWhileShowing_ = pause; }
  void Initialize(const std::string& appId) override;
  std::unique_ptr<AdObject> Create(AdFormat format, const std::string& unitId, AdCallbacks callbacks) override;
  void Pump(double dt) override;

 private:
  class Ad;
  friend class Ad;
  struct Slot;  // the service's side of one ad object
  enum class Event { Loaded, FailedToLoad, FailedToShow, Opened, Closed, Leaving, Reward };
  struct Pending {
    int64_t slot;
    Event event;
    std::string message;
  };

  void StartLoad(int64_t id);
  void StartShow(int64_t id);
  void Hide(int64_t id);
  void Forget(int64_t id);
  void Queue(int64_t slot, Event event, std::string message = {});
  bool Fills(const std::string& unitId);

  Options options_;
  Log& log_;
  std::mt19937 random_;
  std::map<int64_t, std::unique_ptr<Slot>> slots_;
  std::map<std::string, std::deque<bool>> script_;
  std::map<std::string, int> loads_;
  std::vector<Pending> pending_;
  int64_t nextId_ = 1;
  int64_t playing_ = 0;  // the slot on the screen
  Showing showing_;
  bool initialized_ = false, pauseWhileShowing_ = false;
  // The handles reach the service through this; it expires with the service.
  std::shared_ptr<LocalAds*> self_;
};

}  // namespace pool

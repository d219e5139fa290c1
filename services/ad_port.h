#pragma once
// The mobile ads service as the game sees it: interstitials, rewarded videos
// and banners, each an ad object made for an ad unit id with its callbacks,
// loaded, asked whether it is loaded, and shown. Callbacks come on the main
// thread, from Pump, and never after the ad object is gone. An ad object
// serves one show; the next show needs a new object (or a new load).

#include <functional>
#include <memory>
#include <string>

namespace pool {

enum class AdFormat { Banner, Interstitial, Rewarded };

/// What an ad object reports; any may be left empty.
struct AdCallbacks {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void(const std::string& message)> failedToShow;
  /// The ad covers the screen (a rewarded video: it is opening).
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void()> leavingApplication;
  /// A rewarded video was watched far enough to pay: the reward's type and amount.
  std::function<void(const std::string& type, double amount)> earnedReward;
};

class AdObject {
 public:
  virtual ~AdObject() = default;
  /// Starts a load with the default request.
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  /// Shows a loaded ad (a banner: puts it on screen).
  virtual void Show() = 0;
  /// Takes a banner off the screen; nothing for the full-screen kinds.
  virtual void Hide() = 0;
};

class AdsPort {
 public:
  virtual ~AdsPort() = default;
  /// iOS only: the app pauses while a full-screen ad covers it.
  virtual void SetAppPauseWhileShowing(bool pause) = 0;
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::unique_ptr<AdObject> Create(AdFormat format, const std::string& unitId, AdCallbacks callbacks) = 0;
  /// Delivers what is due; once a frame with the frame's seconds.
  virtual void Pump(double dt) = 0;
};

}  // namespace pool

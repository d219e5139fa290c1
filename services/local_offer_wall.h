#pragma once
// The stand-in for the offer-wall service (desktop, tests). A content request
// takes `requestSeconds` and fails while the device is off line; it has
// content with the chance `fillRate`. Shown content is the overlay's wall:
// the player can complete an offer there, which makes the service ask the app
// for a reward, or close it. The service keeps the reward requests the app
// has not yet marked completed.

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "services/offer_wall_port.h"

namespace pool {

class Log;

class LocalOfferWall : public OfferWallPort {
 public:
  struct Options {
    double requestSeconds = 0.5;
    double fillRate = 1.0;
    /// What one completed offer asks the app to grant.
    std::string rewardItem = "coins";
    int32_t rewardQuantity = 100;
    uint32_t seed = 7;
  };
  LocalOfferWall(Options options, Log& log);

  /// Content requests fail (no network).
  void SetOffline(bool offline) { offline_ = offline; }
  /// The placement whose wall is on the screen; empty when none.
  const std::string& shownPlacement() const { return shown_; }
  /// The player completes an offer on the shown wall.
  void CompleteOffer();
  /// The player closes the shown wall.
  void Dismiss();
  const std::string& userId() const { return userId_; }
  int requestsMade() const { return requests_; }
  /// Action requests sent to the app and not yet marked completed.
  const std::set<int64_t>& openActionRequests() const { return open_; }

  void SetUserId(const std::string& userId) override { userId_ = userId; }
  bool CreatePlacement(const std::string& name) override;
  bool HasPlacement(const std::string& name) const override { return placements_.count(name) != 0; }
  void RequestContent(const std::string& placement) override;
  bool IsContentAvailable(const std::string& placement) const override;
  void ShowContent(const std::string& placement) override;
  void CompleteActionRequest(OfferWallActionRequest request) override;
  void SetListener(OfferWallListener* listener) override { listener_ = listener; }
  void Pump(double dt) override;

 private:
  struct Request {
    std::string placement;
    double left;
  };
  enum class Kind { Succeeded, Ready, Failed, Shown, Dismissed, Reward };
  struct Event {
    Kind kind;
    std::string placement;
    int64_t action = 0;
  };

  Options options_;
  Log& log_;
  std::mt19937 random_;
  OfferWallListener* listener_ = nullptr;
  std::string userId_, shown_;
  std::map<std::string, bool> placements_;  // name -> has content
  std::vector<Request> inFlight_;
  std::vector<Event> events_;
  std::set<int64_t> open_;
  int64_t nextAction_ = 1;
  int requests_ = 0;
  bool offline_ = false;
};

}  // namespace pool

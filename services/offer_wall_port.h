#pragma once
// The offer-wall service as the game sees it: the player's id, placements
// made by name, a placement's content requested, asked for and shown, and one
// listener that hears every placement's events. An action request (a
// purchase or a reward the service asks the app to make) is answered by
// marking it completed. Events come from Pump.

#include <cstdint>
#include <string>

namespace pool {

struct OfferWallActionRequest {
  int64_t id = 0;
};

class OfferWallListener {
 public:
  virtual ~OfferWallListener() = default;
  virtual void OnRequestSucceeded(const std::string& placement) = 0;
  virtual void OnRequestFailed(const std::string& placement, const std::string& error) = 0;
  virtual void OnContentReady(const std::string& placement) = 0;
  virtual void OnContentShown(const std::string& placement) = 0;
  virtual void OnContentDismissed(const std::string& placement) = 0;
  virtual void OnClicked(const std::string& placement) = 0;
  virtual void OnPurchaseRequest(const std::string& placement, OfferWallActionRequest request,
                                 const std::string& productId) = 0;
  virtual void OnRewardRequest(const std::string& placement, OfferWallActionRequest request,
                               const std::string& itemId, int32_t quantity) = 0;
};

class OfferWallPort {
 public:
  virtual ~OfferWallPort() = default;
  virtual void SetUserId(const std::string& userId) = 0;
  /// Makes a placement by name; false when the service cannot make it.
  virtual bool CreatePlacement(const std::string& name) = 0;
  virtual bool HasPlacement(const std::string& name) const = 0;
  virtual void RequestContent(const std::string& placement) = 0;
  virtual bool IsContentAvailable(const std::string& placement) const = 0;
  virtual void ShowContent(const std::string& placement) = 0;
  virtual void CompleteActionRequest(OfferWallActionRequest request) = 0;
  /// The one listener of every placement's events (null: none).
  virtual void SetListener(OfferWallListener* listener) = 0;
  virtual void Pump(double dt) = 0;
};

}  // namespace pool

/*
 * Simulates an offer wall: requests count down in Pump, content becomes available per placement,
 * and one wall at a time is on show. The other calls only change state and queue events, and Pump
 * passes these to the listener in order. A non-empty shown_ means that a wall is on the screen.
 */
#include "services/local_offer_wall.h"

#include "core/log.h"

namespace pool {

LocalOfferWall::LocalOfferWall(Options options, Log& log)
    : options_(std::move(options)), log_(log), random_(options_.seed) {}

// An empty name is refused because an empty shown_ stands for no wall. Creating a placement again
// succeeds and keeps its availability.
bool LocalOfferWall::CreatePlacement(const std::string& name) {
  if (name.empty()) return false;
  placements_.emplace(name, false);
  return true;
}

// The placement is not checked here; Pump does that when the time is up, so one created meanwhile
// still counts.
void LocalOfferWall::RequestContent(const std::string& placement) {
  ++requests_;
  inFlight_.push_back({placement, options_.requestSeconds});
}

bool LocalOfferWall::IsContentAvailable(const std::string& placement) const {
  auto it = placements_.find(placement);
  return it != placements_.end() && it->second;
}

void LocalOfferWall::ShowContent(const std::string& placement) {
  if (!IsContentAvailable(placement) || !shown_.empty()) return;
  placements_[placement] = false;  // content serves one showing
  shown_ = placement;
  events_.push_back({Kind::Shown, placement});
}

void LocalOfferWall::CompleteOffer() {
  if (shown_.empty()) return;
  // Each completed offer gets its own id, which stays in open_ until CompleteActionRequest; the
  // wall stays up.
  const int64_t id = nextAction_++;
  open_.insert(id);
  events_.push_back({Kind::Reward, shown_, id});
}

void LocalOfferWall::Dismiss() {
  if (shown_.empty()) return;
  events_.push_back({Kind::Dismissed, shown_});
  shown_.clear();
}

void LocalOfferWall::CompleteActionRequest(OfferWallActionRequest request) { open_.erase(request.id); }

void LocalOfferWall::Pump(double dt) {
  for (auto it = inFlight_.begin(); it != inFlight_.end();) {
    it->left -= dt;
    if (it->left > 0) {
      ++it;
      continue;
    }
    if (offline_ || placements_.count(it->placement) == 0) {
      events_.push_back({Kind::Failed, it->placement});
    } else {
      // The new draw replaces the old availability, so a request without a fill withdraws content
      // that was ready. It still reports Succeeded, just without Ready.
      placements_[it->placement] = std::uniform_real_distribution<double>(0, 1)(random_) < options_.fillRate;
      events_.push_back({Kind::Succeeded, it->placement});
      if (placements_[it->placement]) events_.push_back({Kind::Ready, it->placement});
    }
    it = inFlight_.erase(it);
  }
  std::vector<Event> due;
  // Taken out before the listener check, so events without a listener are dropped rather than
  // saved up. Those raised by the listener's own calls wait for the next Pump.
  due.swap(events_);
  if (listener_ == nullptr) return;
  for (const Event& e : due) {
    switch (e.kind) {
      case Kind::Succeeded: listener_->OnRequestSucceeded(e.placement); break;
      case Kind::Ready: listener_->OnContentReady(e.placement); break;
      case Kind::Failed:
        listener_->OnRequestFailed(e.placement, offline_ ? "The network is not reachable" : "Unknown placement");
        break;
      case Kind::Shown: listener_->OnContentShown(e.placement); break;
      case Kind::Dismissed: listener_->OnContentDismissed(e.placement); break;
      case Kind::Reward:
        listener_->OnRewardRequest(e.placement, {e.action}, options_.rewardItem, options_.rewardQuantity);
        break;
    }
  }
}

}  // namespace pool

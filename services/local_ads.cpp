/*
 * Simulates an ads service whose time moves only when Pump is called. Each Ad handle forwards its
 * calls by slot id, and the slot holds that ad's state and callbacks. Calls change state at once
 * but put what the game must hear into pending_; Pump advances loads and the playing ad, then
 * delivers that queue. At most one full-screen ad plays, named by playing_, while banners carry
 * their own flag and do not compete for it. A load can succeed only after Initialize.
 */
#include "services/local_ads.h"

#include <algorithm>

#include "core/log.h"

namespace pool {

namespace {
const char* FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: break;
  }
  return "rewarded video";
}
}  // namespace

struct LocalAds::Slot {
  // Loading ends in Loaded on a fill or back in Idle without one, and a full-screen show turns
  // Loaded into Used. Idle and Used both accept a new load; a banner stays Loaded while shown.
  enum class State { Idle, Loading, Loaded, Used };
  AdFormat format;
  std::string unitId;
  AdCallbacks callbacks;
  State state = State::Idle;
  double loadLeft = 0;
  bool bannerOn = false;
};

// The game's handle; it stops every callback when it goes.
class LocalAds::Ad : public AdObject {
 public:
  // Only a weak reference is kept, so a handle that outlives the service does nothing and reports
  // that it is not loaded.
  Ad(std::shared_ptr<LocalAds*> service, int64_t id) : service_(std::move(service)), id_(id) {}
  ~Ad() override {
    if (auto s = service_.lock()) (*s)->Forget(id_);
  }
  void Load() override {
    if (auto s = service_.lock()) (*s)->StartLoad(id_);
  }
  bool IsLoaded() const override {
    auto s = service_.lock();
    if (!s) return false;
    auto it = (*s)->slots_.find(id_);
    return it != (*s)->slots_.end() && it->second->state == Slot::State::Loaded;
  }
  void Show() override {
    if (auto s = service_.lock()) (*s)->StartShow(id_);
  }
  void Hide() override {
    if (auto s = service_.lock()) (*s)->Hide(id_);
  }

 private:
  std::weak_ptr<LocalAds*> service_;
  int64_t id_;
};

// random_ takes its seed from options_, since the parameter has been moved from by then. This
// relies on options_ being declared before random_.
LocalAds::LocalAds(Options options, Log& log)
    : options_(std::move(options)), log_(log), random_(options_.seed), self_(std::make_shared<LocalAds*>(this)) {}

// Defined here because destroying slots_ needs the complete Slot. Members are destroyed in reverse
// order, so self_ expires first, and an Ad held by a callback in slots_ no longer reaches the
// service as it goes.
LocalAds::~LocalAds() = default;

// Outcomes queue up per unit id, and one is used when a load finishes, not when it starts.
void LocalAds::ScriptFill(const std::string& unitId, bool fills) { script_[unitId].push_back(fills); }

// showing_ keeps the last ad's data after it closes, so playing_ decides whether there is one.
const LocalAds::Showing* LocalAds::showing() const { return playing_ != 0 ? &showing_ : nullptr; }

bool LocalAds::bannerShown() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const auto& s) { return s.second->bannerOn; });
}

int LocalAds::loadsStarted(const std::string& unitId) const {
  if (!unitId.empty()) {
    auto it = loads_.find(unitId);
    return it == loads_.end() ? 0 : it->second;
  }
  int n = 0;
  for (const auto& [id, count] : loads_) n += count;
  return n;
}

void LocalAds::Initialize(const std::string& appId) {
  if (!initialized_) log_.Info("ads: stand-in service started for app " + (appId.empty() ? "(none)" : appId));
  initialized_ = true;
}

std::unique_ptr<AdObject> LocalAds::Create(AdFormat format, const std::string& unitId, AdCallbacks callbacks) {
  const int64_t id = nextId_++;
  auto slot = std::make_unique<Slot>();
  slot->format = format;
  slot->unitId = unitId;
  slot->callbacks = std::move(callbacks);
  slots_[id] = std::move(slot);
  return std::make_unique<Ad>(self_, id);
}

void LocalAds::StartLoad(int64_t id) {
  Slot& s = *slots_.at(id);
  if (s.state == Slot::State::Loading || s.state == Slot::State::Loaded) return;
  // Counted before the initialisation check, so a load refused there counts too, while a repeated
  // call on a loading or loaded ad does not.
  ++loads_[s.unitId];
  if (!initialized_) {
    Queue(id, Event::FailedToLoad, "The ads service is not initialised");
    return;
  }
  s.state = Slot::State::Loading;
  // The time is fixed here; a later SetLoadSeconds affects only loads started after it.
  s.loadLeft = options_.loadSeconds;
}

void LocalAds::StartShow(int64_t id) {
  Slot& s = *slots_.at(id);
  if (s.format == AdFormat::Banner) {
    // A banner that is not loaded stays off, with no FailedToShow event.
    s.bannerOn = s.state == Slot::State::Loaded;
    return;
  }
  if (s.state != Slot::State::Loaded) {
    Queue(id, Event::FailedToShow, "The ad is not loaded");
    return;
  }
  if (playing_ != 0) {
    // The ad stays Loaded, so it can be shown once the screen is free.
    Queue(id, Event::FailedToShow, "Another ad is on the screen");
    return;
  }
  s.state = Slot::State::Used;
  playing_ = id;
  showing_ = Showing{s.format, s.unitId, 0, s.format == AdFormat::Rewarded ? options_.videoSeconds : 0, false};
  log_.Info(std::string("ads: showing a ") + FormatName(s.format) + " of " + s.unitId);
  Queue(id, Event::Opened);
}

void LocalAds::Hide(int64_t id) { slots_.at(id)->bannerOn = false; }

// Dropping an ad also discards its undelivered events, and a playing one leaves the screen without
// a Closed event.
void LocalAds::Forget(int64_t id) {
  slots_.erase(id);
  std::erase_if(pending_, [id](const Pending& p) { return p.slot == id; });
  if (playing_ == id) playing_ = 0;
}

void LocalAds::Close() {
  if (playing_ == 0) return;
  const int64_t id = playing_;
  // Once this is 0, Pump stops counting the video: closed at 4 of 5 seconds, it never queues its
  // reward.
  playing_ = 0;
  Queue(id, Event::Closed);
}

void LocalAds::Click() {
  if (playing_ != 0 && showing_.format == AdFormat::Interstitial) Queue(playing_, Event::Leaving);
}

void LocalAds::Queue(int64_t slot, Event event, std::string message) {
  pending_.push_back({slot, event, std::move(message)});
}

// A scripted outcome takes no random draw, so the seeded sequence does not advance. Draws lie from
// 0 up to but not including 1, so a rate of 0 never fills and a rate of 1 does.
bool LocalAds::Fills(const std::string& unitId) {
  auto& queue = script_[unitId];
  if (!queue.empty()) {
    const bool fills = queue.front();
    queue.pop_front();
    return fills;
  }
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < options_.fillRate;
}

void LocalAds::Pump(double dt) {
  for (auto& [id, slot] : slots_) {
    Slot& s = *slot;
    if (s.state != Slot::State::Loading) continue;
    // With 1.0 second to wait and steps of 0.4, the load ends on the third Pump, at -0.2.
    s.loadLeft -= dt;
    if (s.loadLeft > 0) continue;
    if (Fills(s.unitId)) {
      s.state = Slot::State::Loaded;
      Queue(id, Event::Loaded);
    } else {
      s.state = Slot::State::Idle;
      Queue(id, Event::FailedToLoad, "No fill");
    }
  }
  if (playing_ != 0 && showing_.format == AdFormat::Rewarded && !showing_.rewarded) {
    // Capped at the duration: 4.9 plus 0.5 stops at 5 and pays. The rewarded flag then keeps later
    // Pumps from paying again.
    showing_.seconds = std::min(showing_.seconds + dt, showing_.duration);
    if (showing_.seconds >= showing_.duration) {
      showing_.rewarded = true;
      Queue(playing_, Event::Reward);
    }
  } else if (playing_ != 0 && showing_.format == AdFormat::Interstitial) {
    showing_.seconds += dt;
  }
  // A callback may make, load, show or drop ads: deliver from a copy, and skip
  // what belongs to an ad dropped on the way.
  std::vector<Pending> due;
  // Events that the callbacks queue go into the emptied pending_ and wait for the next Pump.
  due.swap(pending_);
  for (const Pending& p : due) {
    auto it = slots_.find(p.slot);
    if (it == slots_.end()) continue;
    // Copied because the callback may drop its own ad, which would destroy the function while it
    // runs.
    const AdCallbacks cb = it->second->callbacks;
    switch (p.event) {
      case Event::Loaded: if (cb.loaded) cb.loaded(); break;
      case Event::FailedToLoad: if (cb.failedToLoad) cb.failedToLoad(p.message); break;
      case Event::FailedToShow: if (cb.failedToShow) cb.failedToShow(p.message); break;
      case Event::Opened: if (cb.opened) cb.opened(); break;
      case Event::Closed: if (cb.closed) cb.closed(); break;
      case Event::Leaving: if (cb.leavingApplication) cb.leavingApplication(); break;
      case Event::Reward: if (cb.earnedReward) cb.earnedReward(options_.rewardType, options_.rewardAmount); break;
    }
  }
}

}  // namespace pool

#pragma once
// What the game reports of its players to the outside: the install-attribution
// service (KochavaEventSender: logins, the first game, level milestones,
// purchases, the first tournament, ratings), the standard analytics events
// (PromoStandardEvents), and the platform's review prompt (InAppReview). All
// are fire and forget. On a device without those services the stand-ins
// below take the events: they write each one to the log and keep it in a
// list, and the review stand-in answers as the script says.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace pool {

class Engine;
class Log;

// ---- Attribution ------------------------------------------------------------------------

enum class AttributionEventType { RegistrationComplete, TutorialComplete, LevelComplete, CheckoutStart, Purchase, View, Rating };
const char* ToString(AttributionEventType type);

struct AttributionEvent {
  AttributionEventType type = AttributionEventType::View;
  std::optional<std::string> name;
  std::optional<std::string> userId;
  bool operator==(const AttributionEvent&) const = default;
};

/// The attribution service; the device's stand-in records what it is sent.
class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void Send(const AttributionEvent& event) = 0;
};

class RecordedAttribution : public AttributionService {
 public:
  explicit RecordedAttribution(Log& log) : log_(log) {}
  void Send(const AttributionEvent& event) override;
  std::vector<AttributionEvent> sent;

 private:
  Log& log_;
};

/// The attribution sender, kept across scenes; the first one is the instance.
class KochavaEventSender : public Component {
 public:
  struct Statics {
    KochavaEventSender* instance = nullptr;
  };
  static KochavaEventSender* instance(Engine& engine);

  explicit KochavaEventSender(AttributionService& service) : service_(service) {}

  void SendFBLoginEvent();
  void SendGoogleLoginEvent();
  void SendGuestLoginEvent();
  void SendEmailLoginEvent();
  void SendFirstGamePlayedEvent();
  /// Only levels 2, 5 and 10: "Level N completed".
  void SendLevelCompletedEvent(int32_t level);
  void SendPurchaseStartedEvent(const std::string& id);
  void SendPurchaseCompletedEvent(const std::string& id);
  void SendTournamentPlayedEvent();
  void SendRatings();

  /// The purchase events' name for a product id: "coins", then "cash", then
  /// "spin" tested in turn, the last that is contained wins; none for offers.
  static std::optional<std::string> CheckoutName(const std::string& id);
  static std::optional<std::string> PurchaseName(const std::string& id);

 protected:
  void OnCreate() override;
  void OnRemove() override;

 private:
  void Send(AttributionEventType type, std::optional<std::string> name, bool withUser);
  AttributionService& service_;
  bool primary_ = false;
};

// ---- Standard analytics events ------------------------------------------------------------

enum class StandardEvent {
  UserSignUp, TutorialStep, TutorialComplete, TutorialStart, LevelStart, LevelQuit, LevelComplete, LevelUp,
  LevelFail, StoreOpened, ItemAcquired, ItemSpent, AdStart, AdComplete, Custom,
};
const char* ToString(StandardEvent kind);

struct AnalyticsEvent {
  StandardEvent kind = StandardEvent::Custom;
  /// The event's values in order (a tutorial id and step, a level, a store type, ...).
  std::vector<std::string> values;
  bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void Send(const AnalyticsEvent& event) = 0;
};

class RecordedAnalytics : public AnalyticsService {
 public:
  explicit RecordedAnalytics(Log& log) : log_(log) {}
  void Send(const AnalyticsEvent& event) override;
  std::vector<AnalyticsEvent> sent;

 private:
  Log& log_;
};

/// The currency of an item event: soft (coins) or premium (cash).
enum class ItemCurrency { Soft, Premium };
const char* ToString(ItemCurrency currency);

class PromoStandardEvents : public Component {
 public:
  struct Statics {
    PromoStandardEvents* pInstance = nullptr;
  };
  static PromoStandardEvents* pInstance(Engine& engine);

  explicit PromoStandardEvents(AnalyticsService& service) : service_(service) {}

  /// "Guest", "FaceBook" or "Google".
  void UserSignUp(const std::string& authType);
  void TutorialSetStarted();
  void TutorialEnd();
  void NineBallTutorialStarted();
  void NineBallTutorialEnded();
  void TutorialOneStart();
  void TutorialOneStepOne();
  void TutorialOneComplete();
  void TutorialTwoStart();
  void TutorialTwoEnd();
  void LevelStarted(int32_t levelId);
  void LevelQuit(int32_t levelId);
  void LevelCompleted(int32_t levelId);
  void LevelUP(int32_t levelId);
  /// Each shop tab opened: the premium store.
  void OnShowOpen();
  /// An item acquired, such as a cue bought: soft currency, context "Cue",
  /// its price and id.
  void AcquireItem(ItemCurrency currencyType, const std::string& transactionContext, int64_t amount,
                   const std::string& itemId);
  void AdCompleted();
  void SendCustomEvent(const std::string& eventName);
  // Without callers in the game; kept for the scenes' buttons.
  void FailMission(const std::string& missionName);
  void TutorialStart();
  void ConsumeItem(ItemCurrency currencyType, const std::string& transactionContext, int64_t amount,
                   const std::string& itemId);
  void AdStarted();

 protected:
  void OnCreate() override;
  void OnRemove() override;

 private:
  void Send(StandardEvent kind, std::vector<std::string> values);
  AnalyticsService& service_;
  bool primary_ = false;
};

// ---- Review prompt ----------------------------------------------------------------------------

/// The platform's review flow: asking for a ticket, then launching the flow
/// with it. Both answer later through their callbacks.
class ReviewService {
 public:
  virtual ~ReviewService() = default;
  /// The callback gets the ticket, or nothing when no flow can be had.
  virtual void RequestReviewFlow(std::function<void(std::optional<std::string> ticket)> done) = 0;
  virtual void LaunchReviewFlow(const std::string& ticket, std::function<void()> done) = 0;
};

/// The device's stand-in: answers on the next Pump; `available` says whether a
/// ticket is given; every launched ticket is kept in `shown`.
class LocalReview : public ReviewService {
 public:
  bool available = true;
  std::vector<std::string> shown;
  void RequestReviewFlow(std::function<void(std::optional<std::string>)> done) override;
  void LaunchReviewFlow(const std::string& ticket, std::function<void()> done) override;
  void Pump();

 private:
  std::vector<std::function<void()>> due_;
  int tickets_ = 0;
};

class InAppReview : public Component {
 public:
  explicit InAppReview(ReviewService& service) : reviewManager(&service) {}
  ReviewService* reviewManager;
  std::optional<std::string> playReviewInfo;
  /// Starts the review routine (the scene's review button).
  void review();

 private:
  Routine Review();
};

/// The device's outside services and their stand-ins, reached as
/// engine.Context<OutsideServices>(); made by the launcher.
struct OutsideServices {
  std::unique_ptr<RecordedAttribution> attribution;
  std::unique_ptr<RecordedAnalytics> analytics;
  std::unique_ptr<LocalReview> review;
};

/// Makes the senders and the review prompt on one object kept across scenes,
/// and points the app shell's analytics hooks at them.
void StartOutsideServices(Engine& engine);

}  // namespace pool

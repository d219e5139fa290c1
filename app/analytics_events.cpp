/*
 * Turns moments in the game into events for an attribution service and an analytics service, and
 * runs the platform's review prompt. A named method such as SendRatings or LevelStarted picks the
 * event type and its values, and a private Send builds the event and hands it to the service,
 * which logs it and appends it to a list. Each sender class keeps its current instance in the
 * engine's context, claimed by the first component to reach OnCreate. StartOutsideServices must
 * run before the shell and tutorial hooks lead anywhere, since it makes the services, then the
 * components that refer to them, then the hooks.
 */
#include "app/analytics_events.h"

#include "app/purchaser.h"
#include "app/shell_links.h"
#include "core/log.h"
#include "engine/engine.h"
#include "match/tutorial_script.h"
#include "server/global_info.h"

namespace pool {

// ---- Attribution ------------------------------------------------------------------------

const char* ToString(AttributionEventType type) {
  // There is no default label, so a compiler can warn when a new enumerator is left out. Rating
  // leaves through the break, and the return after the switch also covers a value outside the
  // enumeration.
  switch (type) {
    case AttributionEventType::RegistrationComplete: return "registration complete";
    case AttributionEventType::TutorialComplete: return "tutorial complete";
    case AttributionEventType::LevelComplete: return "level complete";
    case AttributionEventType::CheckoutStart: return "checkout start";
    case AttributionEventType::Purchase: return "purchase";
    case AttributionEventType::View: return "view";
    case AttributionEventType::Rating: break;
  }
  return "rating";
}

// The name and the user id are logged only when present. A level event with the name "Level 5
// completed" and no user reads: attribution: level complete "Level 5 completed".
void RecordedAttribution::Send(const AttributionEvent& event) {
  log_.Info(std::string("attribution: ") + ToString(event.type) + (event.name ? " \"" + *event.name + "\"" : "") +
            (event.userId ? " user " + *event.userId : ""));
  sent.push_back(event);
}

// Null until a sender has claimed the place, and again after that sender is removed, so callers
// must test the result.
KochavaEventSender* KochavaEventSender::instance(Engine& engine) {
  return engine.Context<Statics>().instance;
}

void KochavaEventSender::OnCreate() {
  Statics& s = engine().Context<Statics>();
  // A later sender stops here: it keeps primary_ false and is not carried across scenes by this
  // method.
  if (s.instance != nullptr) return;
  s.instance = this;
  primary_ = true;
  engine().KeepAcrossScenes(object());
}

void KochavaEventSender::OnRemove() {
  // Only the sender that made the claim gives it up, so removing a second one leaves the first
  // reachable. Claims are made in OnCreate alone, so a second sender that already exists does not
  // take over.
  if (primary_) engine().Context<Statics>().instance = nullptr;
}

// The common end of the attribution methods. The user id is read from the profile at the moment of
// sending, not when the sender was made, so the profile must be filled in before an event that
// asks for it.
void KochavaEventSender::Send(AttributionEventType type, std::optional<std::string> name, bool withUser) {
  AttributionEvent e{type, std::move(name), std::nullopt};
  if (withUser) e.userId = std::to_string(engine().Context<GlobalInfo>().myProfile.user_id);
  service_.Send(e);
}

void KochavaEventSender::SendFBLoginEvent() { Send(AttributionEventType::RegistrationComplete, "Facebook Login", false); }
void KochavaEventSender::SendGoogleLoginEvent() { Send(AttributionEventType::RegistrationComplete, "Google Login", false); }
void KochavaEventSender::SendGuestLoginEvent() { Send(AttributionEventType::RegistrationComplete, "Guest Login", false); }
void KochavaEventSender::SendEmailLoginEvent() { Send(AttributionEventType::RegistrationComplete, "Email Login", false); }
void KochavaEventSender::SendFirstGamePlayedEvent() {
  Send(AttributionEventType::TutorialComplete, "First Game Played", false);
}

void KochavaEventSender::SendLevelCompletedEvent(int32_t level) {
  // Only the number passed in is compared, so a call with 6 does not make up for a missed 5.
  if (level != 2 && level != 5 && level != 10) return;
  Send(AttributionEventType::LevelComplete, "Level " + std::to_string(level) + " completed", false);
}

// Each test overwrites the one before, so an id holding both "coins" and "cash" is named for cash.
// The search is case-sensitive and finds the word anywhere in the id. With no match the event
// still goes out, without a name.
std::optional<std::string> KochavaEventSender::CheckoutName(const std::string& id) {
  std::optional<std::string> name;
  if (id.find("coins") != std::string::npos) name = "Coins checkout started.";
  if (id.find("cash") != std::string::npos) name = "Cash checkout started.";
  if (id.find("spin") != std::string::npos) name = "Spin purchase completed.";
  return name;
}

// Uses the same order of tests as CheckoutName: "cash_and_coins" gives "Cash purchase completed."
// even though "coins" comes later in the id, because the order of the tests decides and not the
// position in the text.
std::optional<std::string> KochavaEventSender::PurchaseName(const std::string& id) {
  std::optional<std::string> name;
  if (id.find("coins") != std::string::npos) name = "Coins purchase completed.";
  if (id.find("cash") != std::string::npos) name = "Cash purchase completed.";
  if (id.find("spin") != std::string::npos) name = "Spin purchase completed.";
  return name;
}

void KochavaEventSender::SendPurchaseStartedEvent(const std::string& id) {
  // The Purchaser is only tested for being there; without one the event is dropped before the
  // service sees it.
  if (Purchaser::instance(engine()) == nullptr) return;
  Send(AttributionEventType::CheckoutStart, CheckoutName(id), false);
}

void KochavaEventSender::SendPurchaseCompletedEvent(const std::string& id) {
  if (Purchaser::instance(engine()) == nullptr) return;
  // Unlike the checkout event, a completed purchase carries the user id.
  Send(AttributionEventType::Purchase, PurchaseName(id), true);
}

void KochavaEventSender::SendTournamentPlayedEvent() { Send(AttributionEventType::View, "Tournament Played", false); }
void KochavaEventSender::SendRatings() { Send(AttributionEventType::Rating, std::nullopt, true); }

// ---- Standard analytics events ------------------------------------------------------------

const char* ToString(StandardEvent kind) {
  // Handled like the attribution names: Custom leaves through the break and shares the final
  // return with values outside the enumeration.
  switch (kind) {
    case StandardEvent::UserSignUp: return "user sign-up";
    case StandardEvent::TutorialStep: return "tutorial step";
    case StandardEvent::TutorialComplete: return "tutorial complete";
    case StandardEvent::TutorialStart: return "tutorial start";
    case StandardEvent::LevelStart: return "level start";
    case StandardEvent::LevelQuit: return "level quit";
    case StandardEvent::LevelComplete: return "level complete";
    case StandardEvent::LevelUp: return "level up";
    case StandardEvent::LevelFail: return "level fail";
    case StandardEvent::StoreOpened: return "store opened";
    case StandardEvent::ItemAcquired: return "item acquired";
    case StandardEvent::ItemSpent: return "item spent";
    case StandardEvent::AdStart: return "ad start";
    case StandardEvent::AdComplete: return "ad complete";
    case StandardEvent::Custom: break;
  }
  return "custom";
}

void RecordedAnalytics::Send(const AnalyticsEvent& event) {
  std::string text = std::string("analytics: ") + ToString(event.kind);
  // Each value is quoted, so empty values and values with spaces stay visible in the log.
  // TutorialSetStarted gives: analytics: tutorial step "001InGame" "1".
  for (const std::string& v : event.values) text += " \"" + v + "\"";
  log_.Info(text);
  sent.push_back(event);
}

PromoStandardEvents* PromoStandardEvents::pInstance(Engine& engine) { return engine.Context<Statics>().pInstance; }

// The first component to get here becomes the instance, as with KochavaEventSender. It does not
// ask to be kept across scenes itself; StartOutsideServices does that for the object both senders
// share.
void PromoStandardEvents::OnCreate() {
  Statics& s = engine().Context<Statics>();
  if (s.pInstance != nullptr) return;
  s.pInstance = this;
  primary_ = true;
}

void PromoStandardEvents::OnRemove() {
  // A component that never became the instance must not clear the place of the one that did.
  if (primary_) engine().Context<Statics>().pInstance = nullptr;
}

// The event is a temporary that ends with this call, so a service that wants to keep it has to
// copy it, as RecordedAnalytics does.
void PromoStandardEvents::Send(StandardEvent kind, std::vector<std::string> values) {
  service_.Send({kind, std::move(values)});
}

void PromoStandardEvents::UserSignUp(const std::string& authType) { Send(StandardEvent::UserSignUp, {authType}); }
// The id comes first and the step second, both as text. TutorialStart and TutorialEnd send the
// same id.
void PromoStandardEvents::TutorialSetStarted() { Send(StandardEvent::TutorialStep, {"001InGame", "1"}); }
void PromoStandardEvents::TutorialEnd() { Send(StandardEvent::TutorialComplete, {"001InGame"}); }
void PromoStandardEvents::NineBallTutorialStarted() { Send(StandardEvent::TutorialStart, {"NineBallTutorialStart"}); }
void PromoStandardEvents::NineBallTutorialEnded() { Send(StandardEvent::TutorialStart, {"NineBallTutorialEnd"}); }
void PromoStandardEvents::TutorialOneStart() { Send(StandardEvent::TutorialStart, {"tutorial1_start"}); }
void PromoStandardEvents::TutorialOneStepOne() { Send(StandardEvent::TutorialStart, {"tutorial1_step1"}); }
void PromoStandardEvents::TutorialOneComplete() { Send(StandardEvent::TutorialStart, {"tutorial_complete"}); }
void PromoStandardEvents::TutorialTwoStart() { Send(StandardEvent::TutorialStart, {"tutorial2_start"}); }
void PromoStandardEvents::TutorialTwoEnd() { Send(StandardEvent::TutorialStart, {"tutorial2_complete"}); }
void PromoStandardEvents::LevelStarted(int32_t levelId) { Send(StandardEvent::LevelStart, {std::to_string(levelId)}); }
void PromoStandardEvents::LevelQuit(int32_t levelId) { Send(StandardEvent::LevelQuit, {std::to_string(levelId)}); }
void PromoStandardEvents::LevelCompleted(int32_t levelId) {
  Send(StandardEvent::LevelComplete, {std::to_string(levelId)});
}
void PromoStandardEvents::LevelUP(int32_t levelId) { Send(StandardEvent::LevelUp, {std::to_string(levelId)}); }
void PromoStandardEvents::OnShowOpen() { Send(StandardEvent::StoreOpened, {"premium"}); }
// Any value other than Soft reads as premium.
const char* ToString(ItemCurrency currency) { return currency == ItemCurrency::Soft ? "soft" : "premium"; }

void PromoStandardEvents::AcquireItem(ItemCurrency currencyType, const std::string& transactionContext, int64_t amount,
                                      const std::string& itemId) {
  // The order of the values is their only label: currency, context, amount, id. Soft currency,
  // "Cue", 500 and "12" go out as "soft", "Cue", "500", "12".
  Send(StandardEvent::ItemAcquired, {ToString(currencyType), transactionContext, std::to_string(amount), itemId});
}
void PromoStandardEvents::AdCompleted() { Send(StandardEvent::AdComplete, {"rewarded"}); }
void PromoStandardEvents::SendCustomEvent(const std::string& eventName) { Send(StandardEvent::Custom, {eventName}); }
void PromoStandardEvents::FailMission(const std::string& missionName) { Send(StandardEvent::LevelFail, {missionName}); }
void PromoStandardEvents::TutorialStart() { Send(StandardEvent::TutorialStart, {"001InGame"}); }
void PromoStandardEvents::ConsumeItem(ItemCurrency currencyType, const std::string& transactionContext, int64_t amount,
                                      const std::string& itemId) {
  // The values stand in the same order as in AcquireItem, so only the event kind tells spending
  // from gaining.
  Send(StandardEvent::ItemSpent, {ToString(currencyType), transactionContext, std::to_string(amount), itemId});
}
void PromoStandardEvents::AdStarted() { Send(StandardEvent::AdStart, {"rewarded"}); }

// ---- Review prompt ----------------------------------------------------------------------------

void LocalReview::RequestReviewFlow(std::function<void(std::optional<std::string>)> done) {
  std::optional<std::string> ticket;
  // The ticket is settled at the request, so changing `available` before the next Pump does not
  // alter this answer. The counter rises first, making the first ticket "review-1", and a refused
  // request uses up no number.
  if (available) ticket = "review-" + std::to_string(++tickets_);
  // The answer is queued and not called here, so the caller has returned before its callback runs.
  due_.push_back([done = std::move(done), ticket] { done(ticket); });
}

void LocalReview::LaunchReviewFlow(const std::string& ticket, std::function<void()> done) {
  // The ticket counts as shown from the launch on, before `done` has run.
  shown.push_back(ticket);
  due_.push_back(std::move(done));
}

void LocalReview::Pump() {
  std::vector<std::function<void()>> due;
  // The queue is emptied before the callbacks run. One that makes a new request adds to due_
  // without disturbing this loop, and its answer comes on the next Pump.
  due.swap(due_);
  for (auto& f : due) f();
}

void InAppReview::review() { StartRoutine(Review()); }

Routine InAppReview::Review() {
  // The outer optional says whether an answer has come, the inner one whether it holds a ticket.
  // The callback shares ownership, so it can still write its answer if the routine's frame is gone
  // by then.
  auto asked = std::make_shared<std::optional<std::optional<std::string>>>();
  reviewManager->RequestReviewFlow([asked](std::optional<std::string> ticket) { *asked = std::move(ticket); });
  // Plain pointers inside the wait (see engine/routine.h); the frame keeps the values alive.
  const std::optional<std::optional<std::string>>* answer = asked.get();
  // A refusal also ends this wait, because it fills the outer optional with an empty inner one.
  co_await Until([answer] { return answer->has_value(); });
  if (!asked->value()) {
    engine().log().Error("Not Loaded");
    co_return;
  }
  // The ticket stays in the member through the pause and the launched flow, and is cleared once
  // the flow reports its end.
  playReviewInfo = asked->value();
  co_await Wait(1.0f);
  auto launched = std::make_shared<bool>(false);
  reviewManager->LaunchReviewFlow(*playReviewInfo, [launched] { *launched = true; });
  const bool* over = launched.get();
  co_await Until([over] { return *over; });
  playReviewInfo.reset();
}

// ---- Wiring ---------------------------------------------------------------------------------

namespace {

/// Pumps the review stand-in once a frame.
class OutsidePump : public Component {
 protected:
  // Looks the service up each frame and does nothing when there is none. Both waits in Review
  // depend on this call when LocalReview is the service, since its callbacks run only from Pump.
  void OnFrame() override {
    if (LocalReview* r = engine().Context<OutsideServices>().review.get()) r->Pump();
  }
};

}  // namespace

void StartOutsideServices(Engine& engine) {
  OutsideServices& s = engine.Context<OutsideServices>();
  // Only empty slots are filled, so a service put there beforehand is kept. The components below
  // hold references or pointers to these objects, so a slot must not be replaced while they live.
  if (!s.attribution) s.attribution = std::make_unique<RecordedAttribution>(engine.log());
  if (!s.analytics) s.analytics = std::make_unique<RecordedAnalytics>(engine.log());
  if (!s.review) s.review = std::make_unique<LocalReview>();
  SceneObject& o = engine.CreateObject("KochavaEventSender");
  o.Add<KochavaEventSender>(*s.attribution);
  o.Add<PromoStandardEvents>(*s.analytics);
  o.Add<InAppReview>(*s.review);
  o.Add<OutsidePump>();
  engine.KeepAcrossScenes(o);

  ShellLinks& links = engine.Context<ShellLinks>();
  // The hooks capture the engine and look the sender up on each call. Once the sender is removed
  // they do nothing, where a stored sender pointer would dangle.
  Engine* e = &engine;
  links.levelStarted = [e](int32_t level) {
    if (PromoStandardEvents* a = PromoStandardEvents::pInstance(*e)) a->LevelStarted(level);
  };
  links.levelQuit = [e](int32_t level) {
    if (PromoStandardEvents* a = PromoStandardEvents::pInstance(*e)) a->LevelQuit(level);
  };
  links.tutorialSetStarted = [e] {
    if (PromoStandardEvents* a = PromoStandardEvents::pInstance(*e)) a->TutorialSetStarted();
  };
  links.sendRatings = [e] {
    if (KochavaEventSender* k = KochavaEventSender::instance(*e)) k->SendRatings();
  };

  // The tutorials' moments, sent from the match.
  TutorialAnalytics& tutorials = engine.Context<TutorialAnalytics>();
  // Turns a method without arguments into a hook with the same late lookup. Calling
  // tutorialTwoEnd, for example, finds the current instance and runs TutorialTwoEnd on it.
  auto standard = [e](void (PromoStandardEvents::*event)()) {
    return [e, event] {
      if (PromoStandardEvents* a = PromoStandardEvents::pInstance(*e)) (a->*event)();
    };
  };
  tutorials.tutorialOneStart = standard(&PromoStandardEvents::TutorialOneStart);
  tutorials.tutorialOneStepOne = standard(&PromoStandardEvents::TutorialOneStepOne);
  tutorials.tutorialOneComplete = standard(&PromoStandardEvents::TutorialOneComplete);
  tutorials.tutorialTwoStart = standard(&PromoStandardEvents::TutorialTwoStart);
  tutorials.tutorialTwoEnd = standard(&PromoStandardEvents::TutorialTwoEnd);
  tutorials.tutorialEnd = standard(&PromoStandardEvents::TutorialEnd);
  tutorials.nineBallTutorialStarted = standard(&PromoStandardEvents::NineBallTutorialStarted);
  tutorials.nineBallTutorialEnded = standard(&PromoStandardEvents::NineBallTutorialEnded);
  // Written out by hand because it goes to the attribution sender, while `standard` takes only
  // PromoStandardEvents methods.
  tutorials.firstGamePlayed = [e] {
    if (KochavaEventSender* k = KochavaEventSender::instance(*e)) k->SendFirstGamePlayedEvent();
  };
}

}  // namespace pool

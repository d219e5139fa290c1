/*
 * Runs two timed gifts, one of cash and one of coins, from countdown to credit. Each timer
 * registers itself in a per-engine record, ticks with the frames and is written to the preferences
 * on pause, lost focus and removal. The lobby buttons look the timers up through that record to
 * draw their labels, tint and groups. A click on a ready coin gift sends the credit request
 * straight away, while a ready cash gift plays a video first. A request that fails sets its timer
 * to zero, which makes the gift claimable again.
 */
#include "shop/timed_gifts.h"

#include <chrono>
#include <utility>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "server/user_requests.h"
#include "services/notification_console.h"
#include "shop/reward_ports.h"
#include "shop/shop_widgets.h"

namespace pool {

namespace {

constexpr const char* kNoConnection = "Connection is not available. Try again later.";
constexpr int32_t kFreeCoins = 50;
constexpr int32_t kFreeCash = 1;

// Held in the engine's context, so the pointers belong to one engine. A pointer is null until its
// timer's OnCreate has run and again after its OnRemove, so users of instance() must check it.
struct Statics {
  FreeCashManager* cash = nullptr;
  FreeCoinManagerNew* coin = nullptr;
};

int64_t Now(Engine& engine) {
  RewardPorts& p = engine.Context<RewardPorts>();
  // A clock supplied through the ports replaces the system clock. It must also count microseconds
  // since the Unix epoch, because stamps saved in one run are read in the next.
  if (p.nowUnixMicros) return p.nowUnixMicros();
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void Show(SceneObject* o, bool on) {
  // The buttons call this on every frame, so SetActive runs only when the state really changes.
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

// A gift's credit; a failed transfer makes the gift claimable again.
template <class Base>
class GiftCredit : public Base {
 public:
  // The callback comes first and the other arguments go on to Base's constructor, so one template
  // wraps both the cash and the coin request.
  template <class... A>
  GiftCredit(std::function<void()> failed, A&&... a) : Base(std::forward<A>(a)...), failed_(std::move(failed)) {}
  void Failure() override {
    // Base handles the failure first; the countdown reset and the message in the callback come
    // after it.
    Base::Failure();
    if (failed_) failed_();
  }

 private:
  std::function<void()> failed_;
};

// Hands the credit to the hub; false (with the connection message) when there is no game server.
bool Send(Engine& engine, std::unique_ptr<NetDataAnalysisBase> request) {
  RewardPorts& p = engine.Context<RewardPorts>();
  // Without a send port the request is destroyed on return and the GiveBack callback inside it
  // does not run, so a caller that has already restarted the wait must undo that itself.
  if (!p.send) {
    engine.log().Warning("timed gift: no game server; the gift is kept");
    if (p.message) p.message(kNoConnection);
    return false;
  }
  p.send(std::move(request));
  return true;
}

std::function<void()> GiveBack(Engine& engine, bool cash) {
  // The closure can run long after the click, so it keeps only the engine and looks the timer up
  // when it runs. The engine must outlive it; a timer removed in the meantime is skipped.
  Engine* e = &engine;
  return [e, cash] {
    GiftTimer* timer = cash ? static_cast<GiftTimer*>(FreeCashManager::instance(*e))
                            : static_cast<GiftTimer*>(FreeCoinManagerNew::instance(*e));
    if (timer != nullptr) timer->timeLeft() = 0;
    e->log().Warning(std::string("timed gift: the ") + (cash ? "cash" : "coin") +
                     " gift was not credited; it can be claimed again");
    RewardPorts& p = e->Context<RewardPorts>();
    if (p.message) p.message(kNoConnection);
  };
}

}  // namespace

// ---- Countdowns ----------------------------------------------------------------------------

void GiftTimer::Store() {
  // The remaining time is saved together with the moment it was measured, because Restore needs
  // both to work against the current clock.
  GiftCountdown::Stored s = countdown.Save(Now(engine()));
  engine().prefs().SetString(timeKey_, s.time);
  engine().prefs().SetFloat(leftKey_, s.remaining);
}

void GiftTimer::Restore() {
  Preferences& prefs = engine().prefs();
  // With nothing stored, as on a first run, the countdown keeps the state its constructor gave it.
  if (!prefs.HasKey(timeKey_)) return;
  if (!countdown.Restore(prefs.GetString(timeKey_), prefs.GetFloat(leftKey_, 0), Now(engine())))
    engine().log().Warning("timed gift: the stored time under \"" + timeKey_ + "\" is not a date; kept as it was");
}

// Frame time drives the countdown only while frames run; time spent away has to come in through
// Restore.
void GiftTimer::OnFrame() { countdown.Tick(engine().clock().deltaTime()); }

void GiftTimer::OnAppPause(bool paused) {
  if (paused) Store();
  else Restore();
}

// The flag has the opposite sense to OnAppPause: true restores here, while true stores there.
void GiftTimer::OnAppFocus(bool focused) {
  if (focused) Restore();
  else Store();
}

FreeCashManager* FreeCashManager::instance(Engine& engine) { return engine.Context<Statics>().cash; }
FreeCoinManagerNew* FreeCoinManagerNew::instance(Engine& engine) { return engine.Context<Statics>().coin; }

void FreeCashManager::OnCreate() {
  engine().Context<Statics>().cash = this;
  GiftTimer::OnCreate();
}

void FreeCashManager::OnRemove() {
  GiftTimer::OnRemove();
  // Cleared only if the record still names this timer, so removing an old timer after a new one
  // has registered leaves the new one reachable.
  if (engine().Context<Statics>().cash == this) engine().Context<Statics>().cash = nullptr;
}

void FreeCoinManagerNew::OnCreate() {
  engine().Context<Statics>().coin = this;
  GiftTimer::OnCreate();
}

void FreeCoinManagerNew::OnRemove() {
  GiftTimer::OnRemove();
  if (engine().Context<Statics>().coin == this) engine().Context<Statics>().coin = nullptr;
}

// ---- Cash gift button ------------------------------------------------------------------------

std::string TimerGift::languageText(const GiftTime& t, Text* label) {
  // One call serves two texts: the short countdown goes into the label, if there is one, and the
  // longer sentence is returned for the popup.
  const std::string time = GiftTimeText(t);
  if (label != nullptr) label->text = "Collect in:\n" + time;
  return "Come back in " + time + " to receive 1 cash";
}

void TimerGift::OnFrame() {
  FreeCashManager* timer = FreeCashManager::instance(engine());
  if (timer == nullptr) return;
  if (adShown) {
    adShown = false;
    timer->timeLeft() = FreeCashManager::maxCashTime;
  }
  // During the wait the popup's sentence is refreshed even while the popup is hidden, so it is
  // current as soon as it opens.
  if (timer->timeLeft() > 0) {
    tempText = GiftTimeText(SplitGiftTime(timer->timeLeft()));
    interactive = false;
    const std::string sentence = languageText(SplitGiftTime(timer->timeLeft()), timeLeftText);
    if (pouuptext != nullptr) pouuptext->text = sentence;
  } else {
    interactive = true;
  }
  if (cashButton != nullptr)
    if (auto* img = cashButton->object().Get<Image>())
      img->color = interactive ? shop_ui::kUse : Color{0.4f, 0.4f, 0.4f, 1};
  // The names run against the use: canGetFreeContainer is the group shown during the wait, and
  // waitToGetFreeContainer the one shown when the gift is ready.
  Show(canGetFreeContainer, !interactive);
  Show(waitToGetFreeContainer, interactive);
}

void TimerGift::OnGettingReward() {
  FreeCashManager* timer = FreeCashManager::instance(engine());
  RewardPorts& p = engine().Context<RewardPorts>();
  // A ready gift needs the video first and stays ready when there is no video port. A missing
  // timer or a running wait falls through to the waiting popup.
  if (timer != nullptr && timer->countdown.Claimable()) {
    if (!p.showCashVideo) {
      engine().log().Warning("timed gift: no video service in this build; the cash gift waits for one");
      return;
    }
    // The button may be gone when the video ends, so the closure holds the engine and finds the
    // timer and the button anew.
    Engine* e = &engine();
    p.showCashVideo([e] {
      FreeCashManager* t = FreeCashManager::instance(*e);
      if (t != nullptr) t->timeLeft() = FreeCashManager::maxCashTime;
      if (TimerGift* button = e->FindComponent<TimerGift>()) button->ChangeTimerCashSprite();
    });
    return;
  }
  Show(getCashPopUp2, true);
  Show(popup, true);
  if (p.menuCanvasCameraSpace) p.menuCanvasCameraSpace(false);
}

void TimerGift::ChangeTimerCashSprite() {
  Engine& e = engine();
  RewardPorts& p = e.Context<RewardPorts>();
  RequestContext* ctx = p.context ? p.context() : nullptr;
  // The video callback has already set the wait to 86400 seconds, so both early exits call
  // GiveBack to bring it to 0. Without that the player would wait 24 hours for a gift that was not
  // sent.
  if (ctx == nullptr) {
    GiveBack(e, true)();
    return;
  }
  if (!Send(e, std::make_unique<GiftCredit<UserManager::AddCash>>(GiveBack(e, true), *ctx, kFreeCash))) {
    GiveBack(e, true)();
    return;
  }
  // The request is handed over but not confirmed at this point; the popup and the effect do not
  // wait for the server's answer.
  OpenCashPopup1();
  if (p.cashEffect) p.cashEffect();
  if (FreeCashManager* timer = FreeCashManager::instance(e)) timer->timeLeft() = FreeCashManager::maxCashTime;
  adShown = true;
}

void TimerGift::OpenCashPopup1() {
  Show(getCashPopUp1, true);
  Show(popup, true);
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.menuCanvasCameraSpace) p.menuCanvasCameraSpace(false);
}

void TimerGift::CloseCashPopup1() {
  Show(getCashPopUp1, false);
  Show(popup, false);
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.menuCanvasCameraSpace) p.menuCanvasCameraSpace(false);
}

void TimerGift::CloseCashPopup2() {
  Show(getCashPopUp2, false);
  Show(popup, false);
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.menuCanvasCameraSpace) p.menuCanvasCameraSpace(false);
}

// ---- Coin gift button ------------------------------------------------------------------------

std::string TimerGiftNew::languageText(const GiftTime& t, Text* label) {
  const std::string time = GiftTimeText(t);
  if (label != nullptr) label->text = "Collect in:\n" + time;
  return "Come back in " + time + " For more free coins";
}

void TimerGiftNew::OnFrame() {
  FreeCoinManagerNew* timer = FreeCoinManagerNew::instance(engine());
  if (timer == nullptr) return;
  if (timer->timeLeft() > 0) {
    tempText = GiftTimeText(SplitGiftTime(timer->timeLeft()));
    interactive = false;
    const std::string sentence = languageText(SplitGiftTime(timer->timeLeft()), getFreeCountTime);
    if (pouuptext != nullptr) pouuptext->text = sentence;
  } else {
    interactive = true;
    // The label serves both states, so it must be rewritten here or it would keep showing the last
    // countdown.
    if (getFreeCountTime != nullptr) getFreeCountTime->text = "Free coins!";
  }
  if (cashButton != nullptr)
    if (auto* img = cashButton->object().Get<Image>())
      img->color = interactive ? shop_ui::kGold : Color{0.4f, 0.4f, 0.4f, 1};
  Show(canGetFreeContainer, !interactive);
  Show(waitToGetFreeContainer, interactive);
}

void TimerGiftNew::OnGettingReward() {
  Engine& e = engine();
  FreeCoinManagerNew* timer = FreeCoinManagerNew::instance(e);
  RewardPorts& p = e.Context<RewardPorts>();
  if (timer == nullptr) return;
  // A click during the wait opens the popup only if the stored limit is above 0; with the default
  // of 0 the click does nothing.
  if (!timer->countdown.Claimable()) {
    // The coin video's popup opens only while videos are allowed; no video service yet.
    if (e.prefs().GetInt("MainMenuVideoLimitForCoin", 0) > 0) {
      Show(popup, true);
      Show(getCoinPopup2, true);
    }
    return;
  }
  RequestContext* ctx = p.context ? p.context() : nullptr;
  // Checked before the timer is touched, so the gift stays ready and there is nothing to give
  // back.
  if (ctx == nullptr) {
    e.log().Warning("timed gift: no game server; the coin gift is kept");
    if (p.message) p.message(kNoConnection);
    return;
  }
  if (p.coinCollect) p.coinCollect();
  // A refused send returns before the wait is restarted, so unlike the cash path this one needs no
  // GiveBack call of its own.
  if (!Send(e, std::make_unique<GiftCredit<UserManager::AddCoin>>(GiveBack(e, false), *ctx, kFreeCoins, 0))) return;
  Show(getCoinPopup1, true);
  Show(popup, true);
  // The hour starts when the request is handed over. If the credit fails later, the request's
  // callback turns the remaining time back to 0.
  timer->timeLeft() = FreeCoinManagerNew::maxTime;
  if (p.coinEffect) p.coinEffect();
  // The daily-cash reminder, when the open scene has the scheduler.
  if (NotificationConsole* console = e.FindComponent<NotificationConsole>()) console->PushEventNotification();
}

void TimerGiftNew::CloseCoinPopUp1() {
  Show(getCoinPopup1, false);
  Show(popup, false);
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.menuCanvasCameraSpace) p.menuCanvasCameraSpace(false);
}

void TimerGiftNew::CloseCoinPopUp2() {
  Show(getCoinPopup2, false);
  Show(popup, false);
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.menuCanvasCameraSpace) p.menuCanvasCameraSpace(false);
}

// ---- The buttons in code ---------------------------------------------------------------------

void BuildTimedGiftButtons(Engine& engine, SceneObject& view, SceneObject& popups) {
  using namespace shop_ui;
  SceneObject& holder = Group(engine, "TimedGifts", &view, {170, 200}, {555, 150});
  TimerGift& cash = holder.Add<TimerGift>();
  TimerGiftNew& coin = holder.Add<TimerGiftNew>();
  // The click closures hold these raw pointers, so both components must live as long as the
  // buttons and also the popups, which hang under a different parent.
  TimerGift* c = &cash;
  TimerGiftNew* n = &coin;
  cash.cashButton = &MakeButton(engine, "FreeCashButton", &holder, {160, 80}, {0, 50}, "", [c] { c->OnGettingReward(); });
  cash.timeLeftText = &Label(engine, "FreeCashTime", &cash.cashButton->object(), {160, 80}, {0, 0}, "Free cash!", 18, kDark);
  cash.canGetFreeContainer = &Group(engine, "CashWaiting", &holder, {10, 10}, {0, 0});
  cash.waitToGetFreeContainer = &Group(engine, "CashReady", &holder, {10, 10}, {0, 0});
  coin.cashButton = &MakeButton(engine, "FreeCoinButton", &holder, {160, 80}, {0, -50}, "", [n] { n->OnGettingReward(); });
  coin.getFreeCountTime =
      &Label(engine, "FreeCoinTime", &coin.cashButton->object(), {160, 80}, {0, 0}, "Free coins!", 18, kDark);
  coin.canGetFreeContainer = &Group(engine, "CoinWaiting", &holder, {10, 10}, {0, 0});
  coin.waitToGetFreeContainer = &Group(engine, "CoinReady", &holder, {10, 10}, {0, 0});

  SceneObject& frame = Panel(engine, "GiftPopup", &popups, {520, 260}, {0, 0}, {0.1f, 0.12f, 0.2f, 0.97f});
  // One frame serves both gifts. A popup is visible only when the frame and its own group are both
  // active, which is why the handlers switch the two together.
  cash.popup = coin.popup = &frame;
  auto popupWith = [&](const std::string& name, const std::string& text, std::function<void()> close) {
    SceneObject& o = Group(engine, name, &frame, {520, 260}, {0, 0});
    Text& t = Label(engine, "Text", &o, {480, 120}, {0, 40}, text, 24);
    MakeButton(engine, "Close", &o, {160, 50}, {0, -80}, "OK", std::move(close));
    // Each group starts hidden, so activating the frame later reveals only the popup being opened.
    o.SetActive(false);
    return std::pair<SceneObject*, Text*>{&o, &t};
  };
  cash.getCashPopUp1 = popupWith("CashReward", "You got 1 cash!", [c] { c->CloseCashPopup1(); }).first;
  auto waitingCash = popupWith("CashWaitingPopup", "", [c] { c->CloseCashPopup2(); });
  cash.getCashPopUp2 = waitingCash.first;
  // The text starts empty because OnFrame writes the countdown sentence into it during the wait.
  cash.pouuptext = waitingCash.second;
  coin.getCoinPopup1 = popupWith("CoinReward", "You got 50 coins!", [n] { n->CloseCoinPopUp1(); }).first;
  auto waitingCoin = popupWith("CoinWaitingPopup", "", [n] { n->CloseCoinPopUp2(); });
  coin.getCoinPopup2 = waitingCoin.first;
  coin.pouuptext = waitingCoin.second;
  frame.SetActive(false);
}

}  // namespace pool

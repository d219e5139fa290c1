/*
 * Runs the four prize wheels and the screen that pages between them. A button press reaches
 * TurnWheel, OnFrame advances the turn until it ends, and GiveAwardByAngle sends the credit
 * request and spends the spin. Whether a spin is owned lives in the player's profile, one flag per
 * wheel, which both classes read through SpinFlag. The screen keeps its page index and wheel type
 * in step, locks its buttons during a turn and offers a spin for sale when a paid wheel is closed
 * without one. Server, store and sounds are reached through RewardPorts hooks that may be unset.
 */
#include "shop/prize_wheels.h"

#include <cmath>
#include <utility>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "server/user_requests.h"
#include "shop/reward_ports.h"
#include "shop/rewards/reward_texts.h"
#include "shop/shop_widgets.h"

namespace pool {

namespace {

constexpr const char* kNoConnection = "Connection is not available. Try again later.";

struct Statics {
  SpinWheelManager* instance = nullptr;
};

// The credits of a wheel prize. Either hears of a failed transfer, so the
// spin that was spent for it can be given back.
class WheelCash : public UserManager::AddCash {
 public:
  WheelCash(RequestContext& ctx, int32_t amount, std::function<void()> failed)
      : AddCash(ctx, amount), failed_(std::move(failed)) {}
  // The base class handles the failure first, then the wheel gives the spin back. The callback may
  // be empty.
  void Failure() override {
    AddCash::Failure();
    if (failed_) failed_();
  }

 private:
  std::function<void()> failed_;
};

// The coin twin of WheelCash; the two differ only in the request they extend.
class WheelCoin : public UserManager::AddCoin {
 public:
  WheelCoin(RequestContext& ctx, int32_t amount, std::function<void()> failed)
      : AddCoin(ctx, amount, 0), failed_(std::move(failed)) {}
  void Failure() override {
    AddCoin::Failure();
    if (failed_) failed_();
  }

 private:
  std::function<void()> failed_;
};

// Called every frame for several objects, so it skips null and calls SetActive only when the state
// differs.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

}  // namespace

// Returns a reference into the profile, so the same call serves for reading, spending and giving
// back a spin. Free leaves the switch and takes the last return, which also gives the function a
// result for a value outside the enum.
bool& SpinFlag(Profile& profile, WheelType type) {
  switch (type) {
    case WheelType::Gold: return profile.GoldSpin;
    case WheelType::Platinum: return profile.PlatinumSpin;
    case WheelType::Dimond: return profile.DimondSpin;
    case WheelType::Free: break;
  }
  return profile.FreeSpin;
}

// ---- FortuneWheelManager -------------------------------------------------------------------

void FortuneWheelManager::OnActivate() {
  Show(highlightAfterWin, false);
  Profile& me = engine().Context<GlobalInfo>().myProfile;
  // Read here already, so the arrow and the spin text are right before the first frame runs.
  isButtonInteractable = SpinFlag(me, wheelType);
  if (wheelType == WheelType::Free) {
    Show(arrow, isButtonInteractable);
    Show(spinValues, isButtonInteractable);
  }
  // A turn cut short by the page going away starts afresh.
  if (!wheel.isStarted()) {
    // Uses the screen's generator when there is a screen, so wheels on one screen draw from one
    // sequence; a wheel alone uses its own.
    std::mt19937& shuffle = screen != nullptr ? screen->random : rnd;
    wheel.Shuffle(shuffle);
  }
  // After the shuffle, so each label reads the prize its sector now holds. The loop stops at the
  // shorter of the two lists.
  for (std::size_t i = 0; i < labels.size() && i < wheel.Sectors.size(); ++i)
    if (labels[i] != nullptr) labels[i]->text = wheel.Sectors[i].Label();
  PlaceLabels();
  LightEffectAllOnOff(false);
}

void FortuneWheelManager::OnFrame() {
  Engine& e = engine();
  Profile& me = e.Context<GlobalInfo>().myProfile;
  // Read again each frame, because the flag also changes from outside this class, for example when
  // a failed credit gives the spin back.
  isButtonInteractable = SpinFlag(me, wheelType);
  if (wheelType == WheelType::Free) {
    Show(arrow, !wheel.isStarted() && isButtonInteractable);
    if (screen != nullptr && screen->winReminingText != nullptr) {
      Show(&screen->winReminingText->object(), !isButtonInteractable);
      Show(screen->winFrame, !isButtonInteractable);
    }
    Show(spinValues, isButtonInteractable);
  } else {
    // Relies on the order of the children in BuildPrizeWheelScreen: 0 is "No spin", 1 is "1 spin".
    // With fewer than two, nothing is switched.
    if (spinValues != nullptr && spinValues->children().size() >= 2) {
      Show(spinValues->children()[1], isButtonInteractable);
      Show(spinValues->children()[0], !isButtonInteractable);
    }
    Show(arrow, true);
  }
  // Swings the arrow 15 units to either side; at 4 radians a second one full swing takes about 1.6
  // seconds.
  if (arrow != nullptr) arrow->rect().offset.x = 15 * std::sin(4 * e.clock().time());
  if (TurnButton != nullptr)
    if (auto* g = TurnButton->object().Get<Image>()) g->color = wheel.isStarted() ? buttonPressedColor : themeColor;
  if (wheel.isStarted()) {
    // True on the frame the turn ends, so the award is given once per turn.
    if (wheel.Advance(e.clock().deltaTime())) {
      GiveAwardByAngle();
      // The flash routine runs while this count is below its limit, so it must be back at 0 for
      // the lamps to flash.
      count_ = 0;
      StartRoutine(ShowAllOnOffEffect());
      // Ends the alternating lamps that TurnWheel started; otherwise both routines would keep
      // repainting the same lamps.
      stopLightEffect = true;
    }
    // Also runs on the last frame, so the labels end at the final rotation.
    PlaceLabels();
  }
}

void FortuneWheelManager::PlaceLabels() {
  // The labels ride round the hub: the wheel's rotation plus the sector's place.
  const float r = 120;
  const std::size_t n = wheel.Sectors.size();
  if (Circle != nullptr) Circle->transform().SetLocalEulerAngles({0, 0, wheel.Rotation()});
  for (std::size_t i = 0; i < labels.size() && i < n; ++i) {
    if (labels[i] == nullptr) continue;
    // The 90 puts angle 0 at the top. With the wheel at rest, a sector at 0 lands at (0, 120) and
    // one at 90 at (-120, 0), so sectors run counterclockwise.
    float deg = 90 + wheel.Sectors[i].SectorsAngles + wheel.Rotation();
    float rad = deg * 3.14159265f / 180.0f;
    labels[i]->object().rect().offset = {r * std::cos(rad), r * std::sin(rad)};
  }
}

// Without a free spin the press does nothing; unlike the paid wheels there is no purchase to fall
// back on.
void FortuneWheelManager::FreeSpinTurnWheel() {
  if (isButtonInteractable) TurnWheel();
}

void FortuneWheelManager::PaidSpinTurnWheel() {
  if (isButtonInteractable) {
    // An owned spin is used first; the store is opened only when there is none.
    TurnWheel();
  } else if (screen != nullptr) {
    screen->BuySpin(std::string(WheelProduct(wheelType)));
  }
}

void FortuneWheelManager::TurnWheel() {
  // The turn button itself stays enabled during a turn, so this is what stops a second press. The
  // spin is not spent here but when the wheel has stopped.
  if (wheel.isStarted()) return;
  if (screen != nullptr) {
    // Hides the win text of the previous turn.
    screen->ShowCoinText(false);
    screen->ShowCashText(false);
  }
  // Comes before the lamps and the button lock, so a wheel without sectors leaves the screen
  // usable.
  if (!wheel.TurnWheel(rnd)) {
    engine().log().Warning("prize wheel: this wheel has no sectors; nothing turns");
    return;
  }
  // Must be false before the routine starts, as its loop tests this flag and would end at once
  // after an earlier turn.
  stopLightEffect = false;
  StartRoutine(ShowAlternetEffect());
  count_ = 0;
  // Paging and closing are blocked until GiveAwardByAngle turns them on again.
  if (screen != nullptr) screen->ChangeButtonState(false);
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.wheelSpin) p.wheelSpin(true);
}

void FortuneWheelManager::GiveAwardByAngle() {
  Engine& e = engine();
  RewardPorts& p = e.Context<RewardPorts>();
  Show(highlightAfterWin, true);
  StartRoutine(HideHighlight());
  // Done before the early return below, so the player can still leave the page when there is no
  // server.
  if (screen != nullptr) screen->ChangeButtonState(true);
  // at() throws for an index outside the list instead of reading past it.
  const FortuneWheelSector& sector = wheel.Sectors.at(static_cast<std::size_t>(wheel.getProprotyIndex()));
  // Copied together with the engine pointer so the callback below needs nothing from this
  // component; the reply can arrive after the wheel has gone.
  const WheelType type = wheelType;
  Engine* engine = &e;
  // Given back when the credit does not arrive: the flag set again and posted.
  auto giveBack = [engine, type] {
    // Fetched again when the failure arrives, so the hooks used are those set at that moment.
    RewardPorts& ports = engine->Context<RewardPorts>();
    SpinFlag(engine->Context<GlobalInfo>().myProfile, type) = true;
    if (ports.SetSpin) ports.SetSpin();
    engine->log().Warning("prize wheel: the prize was not credited; the spin is given back");
    if (ports.message) ports.message(kNoConnection);
  };
  // Both the request context and the send hook are needed. Returning here skips the part that
  // spends the spin, but still reports the end of the turn through wheelSpin(false).
  RequestContext* ctx = p.context ? p.context() : nullptr;
  if (ctx == nullptr || !p.send) {
    // No game server to credit the prize: the spin stays.
    e.log().Warning("prize wheel: no game server; the spin is kept");
    if (p.message) p.message(kNoConnection);
    if (p.wheelSpin) p.wheelSpin(false);
    return;
  }
  if (sector.PaysCash()) {
    // The request is handed over as a unique_ptr, so the sender owns it from here on, and the
    // callback travels with it.
    p.send(std::make_unique<WheelCash>(*ctx, sector.CreditAmount(), giveBack));
    if (screen != nullptr) screen->ShowCashText(true);
  } else {
    p.send(std::make_unique<WheelCoin>(*ctx, sector.CreditAmount(), giveBack));
    if (screen != nullptr) screen->ShowCoinText(true);
  }
  // Reached only once the credit has been sent, so a turn that could not be credited keeps its
  // spin.
  switch (type) {
    case WheelType::Free: FreeNotAvailable(); break;
    case WheelType::Gold: GoldNotAvailable(); break;
    case WheelType::Platinum: PlatinumNotAvailable(); break;
    case WheelType::Dimond: DimondNotAvailable(); break;
  }
  // Only the free wheel leads on to another page; a paid one stays where it is.
  if (type == WheelType::Free && screen != nullptr) {
    screen->StartAfterFreeSpin();
    screen->UpdateWinLeftText();
    if (screen->winReminingText != nullptr) Show(&screen->winReminingText->object(), true);
    Show(screen->winFrame, false);
  }
  if (p.wheelSpin) p.wheelSpin(false);
}

void FortuneWheelManager::NotAvailable(WheelType type) {
  SpinFlag(engine().Context<GlobalInfo>().myProfile, type) = false;
  RewardPorts& p = engine().Context<RewardPorts>();
  // SetSpin takes no arguments, so the profile has to be changed before it is called.
  if (p.SetSpin) p.SetSpin();
}

void FortuneWheelManager::ShowLamps() {
  // Limited by the shorter list, since pictures and lamp states are filled separately.
  for (std::size_t i = 0; i < lightImages.size() && i < lamps.lit.size(); ++i) {
    Image* img = lightImages[i];
    if (img == nullptr) continue;
    const bool on = lamps.lit[i];
    img->color = on ? Color{1, 0.95f, 0.5f, 1} : Color{0.35f, 0.3f, 0.2f, 1};
    const float size = on ? WheelLamps::kOnSize : WheelLamps::kOffSize;
    img->object().rect().sizeAdjust = {size * 0.3f, size * 0.3f};
  }
}

// Sets every lamp to the same state and paints it. ShowLightEffect does the same with the
// alternating pattern; changing the states alone would not show.
void FortuneWheelManager::LightEffectAllOnOff(bool on) {
  lamps.AllOnOff(on);
  ShowLamps();
}

void FortuneWheelManager::ShowLightEffect(bool on) {
  lamps.Alternate(on);
  ShowLamps();
}

Routine FortuneWheelManager::ShowAlternetEffect() {
  // The flag is looked at only after each wait, so the pattern may stand for up to one more step
  // after the wheel stops.
  while (!stopLightEffect) {
    const bool old = keepOff;
    // Flipped on each pass, so the pattern and its opposite take turns.
    keepOff = !keepOff;
    ShowLightEffect(!old);
    co_await Wait(WheelLamps::kStepSeconds);
  }
}

Routine FortuneWheelManager::ShowAllOnOffEffect() {
  while (count_ < WheelLamps::kFlashes) {
    // Counted before the wait, so the loop ends after kFlashes changes. The count is a member,
    // which lets OnFrame restart it at 0.
    ++count_;
    const bool old = keepOn;
    keepOn = !keepOn;
    LightEffectAllOnOff(!old);
    co_await Wait(WheelLamps::kStepSeconds);
  }
}

Routine FortuneWheelManager::HideHighlight() {
  co_await Wait(3.0f);
  Show(highlightAfterWin, false);
}

// ---- SpinWheelManager ------------------------------------------------------------------------

SpinWheelManager* SpinWheelManager::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void SpinWheelManager::OnCreate() { engine().Context<Statics>().instance = this; }

void SpinWheelManager::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // Leaves the slot alone when another screen has registered itself since.
  if (s.instance == this) s.instance = nullptr;
}

void SpinWheelManager::OnActivate() {
  if (wheels[0] != nullptr) wheels[0]->wheel.ResetRotation();
  ShowCoinText(false);
  ShowCashText(false);
  // The index survives closing, so the screen opens on the page shown last, and the wheel type is
  // set to match.
  ShowPage(index);
  wheelType = static_cast<WheelType>(index);
  UpdateWinLeftText();
}

void SpinWheelManager::ShowPage(int32_t page) {
  // Shows one page and hides the rest; a number outside 0 to 3 would hide them all, so callers
  // wrap the index first.
  for (int i = 0; i < kWheelCount; ++i) Show(fortuneWheelPage[static_cast<std::size_t>(i)], i == page);
}

void SpinWheelManager::OpenSpinWheel() {
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.menuCanvasCameraSpace) p.menuCanvasCameraSpace(true);
  object().SetActive(true);
}

void SpinWheelManager::NextPage() {
  // Ignores presses while a flip is under way; FlipLock releases the lock after half a second.
  if (buttonClicked) return;
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.click) p.click();
  buttonClicked = true;
  nextPressed = true;
  ++index;
  UpdateData();
  StartRoutine(FlipLock());
  // Must follow UpdateData, which wraps the index. From the diamond page, 3 becomes 4 and then 0;
  // casting before that would give a value outside the enum.
  wheelType = static_cast<WheelType>(index);
}

void SpinWheelManager::PreviousPage() {
  if (buttonClicked) return;
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.click) p.click();
  buttonClicked = true;
  nextPressed = false;
  --index;
  UpdateData();
  StartRoutine(FlipLock());
  // As in NextPage, cast only after wrapping: from page 0 the index goes to -1 and then to 3.
  wheelType = static_cast<WheelType>(index);
}

Routine SpinWheelManager::FlipLock() {
  co_await Wait(0.5f);
  buttonClicked = false;
}

void SpinWheelManager::UpdateData() {
  if (index >= kWheelCount) index = 0;
  if (index < 0) index = kWheelCount - 1;
  ShowPage(index);
  if (wheels[0] != nullptr) wheels[0]->wheel.ResetRotation();
  UpdateWinLeftText();
}

void SpinWheelManager::CloseSpinWheel() {
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.click) p.click();
  ShowPopupAfterCloseSpinWheel();
}

void SpinWheelManager::ClosePopup() {
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.click) p.click();
  Show(popUpAfterCloseFreeSpin, false);
  object().SetActive(false);
}

void SpinWheelManager::ShowPopupAfterCloseSpinWheel() {
  Profile& me = engine().Context<GlobalInfo>().myProfile;
  // The free wheel has no spin to sell, so the screen closes without an offer.
  if (wheelType == WheelType::Free) {
    Show(popUpAfterCloseFreeSpin, false);
    object().SetActive(false);
    return;
  }
  // A paid spin is still waiting, so there is no reason to offer another one.
  if (SpinFlag(me, wheelType)) {
    ClosePopup();
    return;
  }
  // The screen stays open behind the offer; it closes when ClosePopup is pressed.
  Show(popUpAfterCloseFreeSpin, true);
  if (coinAmountText != nullptr) coinAmountText->text = std::string(WheelOfferAmount(wheelType));
  RewardPorts& p = engine().Context<RewardPorts>();
  std::string price = p.localizedPrice ? p.localizedPrice(std::string(WheelProduct(wheelType))) : "";
  // Without a store price the line keeps its previous text.
  if (!price.empty() && onlyFor != nullptr) onlyFor->text = mDynamicLanguageText(p.language ? p.language() : "English", price);
}

void SpinWheelManager::PurchasePopUp() {
  if (wheelType == WheelType::Free) return;
  Show(popUpAfterCloseFreeSpin, false);
  // Keeps the page on the wheel the offer was for, so the bought spin can be used there.
  index = static_cast<int32_t>(wheelType);
  StartRoutine(BuyLater(std::string(WheelProduct(wheelType))));
}

// The product id is taken by value: the routine outlives the caller's temporary string, and a
// reference would dangle after the wait.
Routine SpinWheelManager::BuyLater(std::string productId) {
  co_await Wait(1.0f);
  BuySpin(productId);
}

void SpinWheelManager::BuySpin(const std::string& productId) {
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.click) p.click();
  // Without a store the press is only logged. Where there is one, this class just asks for the
  // product; the spin shows up once the profile's flag is set.
  if (!p.buyProduct) {
    engine().log().Warning("prize wheel: no store in this build; " + productId + " is not bought");
    return;
  }
  p.buyProduct(productId);
}

// Covers the previous, next and close buttons. The turn button is not in the list and relies on
// the check in TurnWheel.
void SpinWheelManager::ChangeButtonState(bool state) {
  for (Button* b : buttonsToEnable)
    if (b != nullptr) b->interactable = state;
}

void SpinWheelManager::ShowCashText(bool state) { Show(cashUI, state); }
void SpinWheelManager::ShowCoinText(bool state) { Show(coinUI, state); }

void SpinWheelManager::UpdateWinLeftText() {
  const int32_t w = engine().prefs().GetInt("WinLeft", 0);
  SceneObject* line = winReminingText != nullptr ? &winReminingText->object() : nullptr;
  // A missing preference reads as 0, so a new player sees neither the line nor its frame.
  if (w <= 0) {
    Show(line, false);
    Show(winFrame, false);
    return;
  }
  RewardPorts& p = engine().Context<RewardPorts>();
  if (winReminingText != nullptr) winReminingText->text = winLeftText(p.language ? p.language() : "English", w);
  const bool owned = engine().Context<GlobalInfo>().myProfile.FreeSpin;
  // The count of wins still needed is shown only while no free spin is owned.
  Show(line, !owned);
  Show(winFrame, !owned);
}

void SpinWheelManager::OnFrame() {
  Engine& e = engine();
  const float now = e.clock().timeSinceLevelLoad();
  // Refreshes the balances about once a second instead of formatting them on each frame.
  if (now - lastTime > 1.0f) {
    const GlobalInfo& info = e.Context<GlobalInfo>();
    RewardPorts& p = e.Context<RewardPorts>();
    // Falls back to plain digits when no formatter is set.
    auto money = [&p](int32_t v) { return p.moneyText ? p.moneyText(v) : std::to_string(v); };
    if (cashText != nullptr) cashText->text = money(info.cash);
    if (coinText != nullptr) coinText->text = money(info.coin);
    lastTime = now;
  }
}

// The free wheel calls this, but the routine belongs to the screen, because it ends by hiding the
// free wheel's page.
void SpinWheelManager::StartAfterFreeSpin() { StartRoutine(AfterFreeSpinOpenRandomNo()); }

Routine SpinWheelManager::AfterFreeSpinOpenRandomNo() {
  co_await Wait(3.0f);
  // The gold or the platinum page, never the diamond one.
  const int32_t r = std::uniform_int_distribution<int32_t>(1, 2)(random);
  RewardPorts& p = engine().Context<RewardPorts>();
  // The flip starts half a second before the pages are switched.
  if (p.pageFlip) p.pageFlip();
  co_await Wait(0.5f);
  if (wheels[0] != nullptr) wheels[0]->wheel.ResetRotation();
  // Index, visible page and wheel type change together; the paging buttons and the close offer
  // each rely on one of them.
  index = r;
  ShowPage(r);
  wheelType = static_cast<WheelType>(r);
  if (p.freeSpinCheck) p.freeSpinCheck();
}

// ---- The screen in code ----------------------------------------------------------------------

SpinWheelManager& BuildPrizeWheelScreen(Engine& engine, SceneObject& popup, const std::string& wheelFolder) {
  using namespace shop_ui;
  SpinWheelManager& screen = popup.Add<SpinWheelManager>();
  // In the order of the WheelType values, since the loop casts its counter to the type and uses it
  // for names, colours and slots alike.
  static constexpr const char* kNames[kWheelCount] = {"Free", "Gold", "Platinum", "Diamond"};
  static constexpr Color kFaces[kWheelCount] = {
      {0.2f, 0.45f, 0.8f, 1}, {0.85f, 0.65f, 0.15f, 1}, {0.7f, 0.72f, 0.78f, 1}, {0.45f, 0.8f, 0.95f, 1}};
  for (int t = 0; t < kWheelCount; ++t) {
    const auto type = static_cast<WheelType>(t);
    SceneObject& page = Group(engine, std::string(kNames[t]) + "WheelPage", &popup, {700, 440}, {0, 10});
    Label(engine, "Title", &page, {400, 36}, {0, 200}, std::string(kNames[t]) + " wheel", 28, kGold).bold = true;
    SceneObject& face = Panel(engine, "Wheel", &page, {320, 320}, {0, -10}, kFaces[t]);
    face.Get<Image>()->raycastTarget = false;
    SceneObject& circle = Group(engine, "Circle", &face, {320, 320}, {0, 0});
    FortuneWheelManager& wheel = page.Add<FortuneWheelManager>();
    wheel.wheelType = type;
    wheel.screen = &screen;
    wheel.Circle = &circle;
    wheel.wheel.Sectors = LoadSectorFile(wheelFolder + "/" + std::string(WheelFileName(type)), engine.log());
    // One label per sector in the same order, as PlaceLabels pairs them by index. A wheel with no
    // sectors gets no labels, and TurnWheel refuses to turn it.
    for (std::size_t i = 0; i < wheel.wheel.Sectors.size(); ++i)
      wheel.labels.push_back(&Label(engine, "Sector" + std::to_string(i), &circle, {110, 44}, {0, 0}, "", 16));
    constexpr int kLamps = 16;
    wheel.lamps = WheelLamps(kLamps);
    for (int i = 0; i < kLamps; ++i) {
      // Spreads 16 lamps 22.5 degrees apart on a radius of 172, just beyond the face's half width
      // of 160. Lamp 4 is at 90 degrees, which is (0, 172), the top.
      float rad = static_cast<float>(i) * 2 * 3.14159265f / kLamps;
      wheel.lightImages.push_back(
          Panel(engine, "Lamp" + std::to_string(i), &face, {9, 9}, {172 * std::cos(rad), 172 * std::sin(rad)}, kLight)
              .Get<Image>());
    }
    wheel.arrow = &Panel(engine, "Arrow", &page, {24, 34}, {0, 170}, {0.9f, 0.1f, 0.1f, 1});
    wheel.highlightAfterWin = &Panel(engine, "Highlight", &page, {120, 50}, {0, 118}, {1, 1, 1, 0.35f});
    SceneObject& values = Group(engine, "SpinValues", &page, {300, 30}, {240, 120});
    if (type == WheelType::Free) {
      Label(engine, "FreeSpinOwned", &values, {220, 30}, {0, 0}, "1 free spin", 20, kGold);
    } else {
      // This one has to be made first: OnFrame switches the two by their position among the
      // children.
      Label(engine, "NoSpin", &values, {220, 30}, {0, 0}, "No spin", 20);
      Label(engine, "SpinOwned", &values, {220, 30}, {0, 0}, "1 spin", 20, kGold);
    }
    wheel.spinValues = &values;
    FortuneWheelManager* w = &wheel;
    wheel.TurnButton = &MakeButton(engine, "TurnButton", &page, {120, 120}, {0, -10}, "SPIN", [w] {
      // The type is read when the button is pressed, and sends the free wheel to the method
      // without a purchase.
      switch (w->wheelType) {
        case WheelType::Free: w->FreeSpinTurnWheel(); break;
        case WheelType::Gold: w->GoldSpinTurnWheel(); break;
        case WheelType::Platinum: w->PlatinumSpinTurnWheel(); break;
        case WheelType::Dimond: w->DiamondSpinTurnWheel(); break;
      }
    });
    screen.fortuneWheelPage[static_cast<std::size_t>(t)] = &page;
    screen.wheels[static_cast<std::size_t>(t)] = &wheel;
  }
  SpinWheelManager* s = &screen;
  Button& previous = MakeButton(engine, "PreviousPage", &popup, {90, 60}, {-300, 0}, "<", [s] { s->PreviousPage(); });
  Button& next = MakeButton(engine, "NextPage", &popup, {90, 60}, {300, 0}, ">", [s] { s->NextPage(); });
  Button& close = MakeButton(engine, "CloseSpinWheel", &popup, {160, 50}, {0, -225}, "Close", [s] {
    s->CloseSpinWheel();
  });
  // The buttons locked during a turn; one added to the screen that leads away from a wheel belongs
  // here too.
  screen.buttonsToEnable = {&previous, &next, &close};
  screen.coinText = &Label(engine, "WheelCoins", &popup, {220, 36}, {-240, 225}, "", 22, kGold);
  screen.cashText = &Label(engine, "WheelCash", &popup, {220, 36}, {240, 225}, "", 22, {0.6f, 1, 0.6f, 1});
  screen.coinUI = &Label(engine, "CoinUI", &popup, {260, 40}, {-240, -170}, "Coins won!", 24, kGold).object();
  screen.cashUI = &Label(engine, "CashUI", &popup, {260, 40}, {240, -170}, "Cash won!", 24, {0.6f, 1, 0.6f, 1}).object();
  SceneObject& frame = Panel(engine, "WinLeftFrame", &popup, {520, 40}, {0, -180}, {0, 0, 0, 0.5f});
  screen.winFrame = &frame;
  screen.winReminingText = &Label(engine, "WinLeftText", &popup, {520, 40}, {0, -180}, "", 22);
  SceneObject& offer = Panel(engine, "OfferPopup", &popup, {460, 260}, {0, 0}, {0.1f, 0.12f, 0.2f, 0.97f});
  screen.coinAmountText = &Label(engine, "OfferAmount", &offer, {400, 50}, {0, 60}, "", 32, kGold);
  screen.onlyFor = &Label(engine, "OfferPrice", &offer, {400, 40}, {0, 10}, "", 22);
  MakeButton(engine, "OfferBuy", &offer, {160, 50}, {-90, -80}, "Buy", [s] { s->PurchasePopUp(); });
  MakeButton(engine, "OfferClose", &offer, {160, 50}, {90, -80}, "Close", [s] { s->ClosePopup(); });
  // Hidden until a paid wheel is closed without a spin.
  offer.SetActive(false);
  screen.popUpAfterCloseFreeSpin = &offer;
  // The whole screen starts hidden and is shown by OpenSpinWheel, whose activation picks the page.
  popup.SetActive(false);
  return screen;
}

}  // namespace pool

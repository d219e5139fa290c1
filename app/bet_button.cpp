/*
 * Runs one bet card: it shows the stake and prize, flips between the front page and the rules, and
 * passes the chosen tier to the carousel. The selected tiers live in the engine's context, so all
 * cards share them.
 */
#include "app/bet_button.h"

#include "app/vs1_ui.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"

namespace pool {

BetButton::Statics& BetButton::statics(Engine& engine) { return engine.Context<Statics>(); }

void BetButton::OnActivate() {
  if (rulepage != nullptr) rulepage->SetActive(false);
  if (firstpage != nullptr) firstpage->SetActive(true);
  showingRule = false;
  // A turn cut short by hiding the card could leave it edge-on, so its tweens are dropped and the
  // rotation is reset.
  tweens_.CancelAll();
  transform().localRotation = Quat{};
  if (button != nullptr) {
    // Cleared first, or each activation would add the same listeners again.
    button->onClick.RemoveAllListeners();
    button->onClick.Listen([this] { SetGuideLine(); });
    if (onPress) button->onClick.Listen(onPress);
  }
  if (mBetAmmountText != nullptr) mBetAmmountText->text = GameManager::CoinsConverter(static_cast<float>(mBetAmount));
  if (mPrizeAmountText != nullptr)
    mPrizeAmountText->text = GameManager::CoinsConverter(static_cast<float>(mPrizeAmount));
}

void BetButton::OnFrame() { tweens_.Update(engine().clock().deltaTime()); }

void BetButton::SetGuideLine() {
  engine().Context<GlobalInfo>().showGuideLines = mGameGuideLines == GameManager::GameGuideLines::GUIDELINES;
}

Bet BetButton::SetMyBet() {
  setBet = Bet(0, static_cast<float>(mBetAmount), static_cast<float>(mPrizeAmount), mRules, mCall8Ball, mCallAllShots,
               mCall9Ball);
  return setBet;
}

void BetButton::SetButtonActive(int index) {
  Statics& s = statics(engine());
  if (index == s.bet_index) return;
  // Tiers start at 1, so an index of 0 selects tier 1.
  const int tier = std::max(index, 1);
  if (GameManager* manager = GameManager::instance(engine())) manager->mGameMode = mGameMode;
  Vs1UI* carousel = Vs1UI::instance(engine());
  if (carousel != nullptr) carousel->IsPlayAvailable(tier);
  s.bet_index = tier;
  if (carousel != nullptr) carousel->OnBetButton();
  engine().Context<GlobalInfo>().curBet = SetMyBet();
}

// Keeps its own selected tier and leaves the game mode and current bet alone.
void BetButton::SetButtonActiveTournament(int index) {
  Statics& s = statics(engine());
  if (index == s.bet_index_Tour) return;
  const int tier = std::max(index, 1);
  Vs1UI* carousel = Vs1UI::instance(engine());
  if (carousel != nullptr) carousel->IsPlayAvailable(tier);
  s.bet_index_Tour = tier;
  if (carousel != nullptr) carousel->OnBetButton();
}

void BetButton::Rotate(float degrees) { transform().SetLocalEulerAngles({0, degrees, 0}); }

void BetButton::ShowRules() {
  showingRule = true;
  StartRoutine(Turn(true));
}

void BetButton::HideRules() {
  if (!showingRule) return;
  showingRule = false;
  StartRoutine(Turn(false));
}

// Turns the card to 90 degrees, swaps the pages, then turns it back to 0.
Routine BetButton::Turn(bool toRules) {
  tweens_.CancelAll();
  tweens_.To<float>(0, 90, kTurnSeconds, [this](float a) { Rotate(a); });
  co_await Wait(kSwapAfter);
  if (rulepage != nullptr) rulepage->SetActive(toRules);
  if (firstpage != nullptr) firstpage->SetActive(!toRules);
  // Ends the first half if it is still running, so that two tweens do not both set the angle.
  tweens_.CancelAll();
  tweens_.To<float>(90, 0, kTurnSeconds, [this](float a) { Rotate(a); });
}

}  // namespace pool

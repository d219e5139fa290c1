/*
 * Keeps the selected stake tier, the card locks and the bet handed to the match in step with the
 * current mode, which is read from GlobalInfo on each call. Activation resets the selection and,
 * once the tutorial has been shown, runs the mode's setter over its cards; the fixed step then
 * keeps selecting the card on the carousel's current page. OnBetButton copies the result from
 * BetButton's shared state into GlobalInfo. Lists count from 0 and tiers from 1, so tier 3 is card
 * 2.
 */
#include "app/vs1_ui.h"

#include "app/bet_button.h"
#include "app/game_manager.h"
#include "app/scroll_snap.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "server/global_info.h"

namespace pool {

Vs1UI* Vs1UI::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void Vs1UI::OnCreate() { engine().Context<Statics>().instance = this; }

void Vs1UI::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // Only the registered object clears the slot, so one created later that has taken its place
  // stays registered.
  if (s.instance == this) s.instance = nullptr;
}

bool Vs1UI::Tournament() const { return engine().Context<GlobalInfo>().IsTournament(); }

const std::vector<BetButton*>& Vs1UI::Cards() const {
  return Tournament() ? _tournamentBetButtons : _baseGameBetButtons;
}

BetButton* Vs1UI::GetBaseGameBetButton(int i) const {
  return i >= 0 && i < static_cast<int>(_baseGameBetButtons.size()) ? _baseGameBetButtons[static_cast<size_t>(i)]
                                                                    : nullptr;
}

BetButton* Vs1UI::GetTournamentBetButton(int i) const {
  return i >= 0 && i < static_cast<int>(_tournamentBetButtons.size()) ? _tournamentBetButtons[static_cast<size_t>(i)]
                                                                      : nullptr;
}

bool Vs1UI::IsPlayAvailable(int n) {
  const bool tournament = Tournament();
  const int32_t* locks = tournament ? activationLevelTournament.data() : activationLevel1V1.data();
  const int count = tournament ? StakeTables::kTournamentTiers : StakeTables::kOneVsOneTiers;
  const int32_t level = engine().Context<GlobalInfo>().myProfile.level;
  // The range is tested first because it guards the read of locks[n - 1]; an `n` outside the
  // mode's tiers is simply not playable.
  const bool playable = n >= 1 && n <= count && level >= locks[n - 1];
  const std::vector<BetButton*>& cards = Cards();
  // Checked apart from the tiers, since the list may hold fewer cards; the answer is still
  // returned when there is no card to update.
  if (n >= 1 && n <= static_cast<int>(cards.size())) {
    BetButton* card = cards[static_cast<size_t>(n - 1)];
    if (card != nullptr) {
      if (FadeGroup* group = card->Get<FadeGroup>()) group->interactable = playable;
      if (card->lockObject != nullptr) card->lockObject->SetActive(!playable);
    }
  }
  return playable;
}

void Vs1UI::OnBetButton() {
  GlobalInfo& info = engine().Context<GlobalInfo>();
  const BetButton::Statics& bets = BetButton::statics(engine());
  if (Tournament()) {
    // The tier indexes the built-in list only when it lies in it.
    const int tier = bets.bet_index_Tour;
    if (tier >= 1 && tier <= static_cast<int>(info.tBet_List.size())) {
      info.curBet = info.tBet_List[static_cast<size_t>(tier - 1)];
    } else {
      engine().log().Error("stakes: tournament tier " + std::to_string(tier) + " is not in the stake list");
    }
    info.bet_index = tier;
  } else {
    info.bet_index = bets.bet_index;
  }
}

void Vs1UI::ResetBetButtons() {
  if (Tournament()) {
    if (BetButton* first = GetTournamentBetButton(0)) first->SetButtonActiveTournament(-1);
  } else {
    if (BetButton* first = GetBaseGameBetButton(0)) first->SetButtonActive(-1);
  }
}

void Vs1UI::OnActivate() {
  ResetBetButtons();
  const GameManager* manager = GameManager::instance(engine());
  if (manager == nullptr || !manager->isTutorialShown) {
    // Without a manager, or before the tutorial, these cards are locked and the pass over the
    // tiers below is skipped.
    for (BetButton* card : buttonsToDisable)
      if (card != nullptr && card->lockObject != nullptr) card->lockObject->SetActive(true);
    return;
  }
  const bool tournament = Tournament();
  // A copy, so the loop does not depend on the member list staying unchanged while the setters
  // run.
  const std::vector<BetButton*> cards = Cards();
  for (size_t i = 0; i < cards.size(); ++i) {
    if (cards[i] == nullptr) continue;
    if (tournament) cards[i]->SetButtonActiveTournament(static_cast<int>(i) + 1);
    else cards[i]->SetButtonActive(static_cast<int>(i) + 1);
  }
}

void Vs1UI::OnFirstFrame() {
  // Called for its effect on the locks; the result is not needed.
  for (size_t i = 0; i < Cards().size(); ++i) IsPlayAvailable(static_cast<int>(i) + 1);
}

void Vs1UI::OnFixedStep() {
  const bool tournament = Tournament();
  const ScrollSnap* carousel = tournament ? tournamentScroll : oneVONneScroll;
  if (carousel == nullptr) return;
  const int c = carousel->CurrentPage();
  const std::vector<BetButton*>& cards = Cards();
  // Skips the step when the page has no card, which leaves the last chosen tier in place.
  if (c < 0 || c >= static_cast<int>(cards.size()) || cards[static_cast<size_t>(c)] == nullptr) return;
  // The shown card is tracked with its own mode's setter: the tournament
  // carousel through the one-against-one setter would leave the tournament
  // tier where the enable pass left it (8), and the match would charge and
  // join that tier instead of the card shown.
  if (tournament) cards[static_cast<size_t>(c)]->SetButtonActiveTournament(c + 1);
  else cards[static_cast<size_t>(c)]->SetButtonActive(c + 1);
}

void Play1vs1::OnCreate() {
  BetButton::Statics& bets = BetButton::statics(engine());
  bets.bet_index = bets.bet_index_Tour = 1;
  engine().Context<GlobalInfo>().bet_index = 1;
}

void Play1vs1::OnActivate() {
  GlobalInfo& info = engine().Context<GlobalInfo>();
  // front() is undefined on an empty list, so curBet then keeps its value.
  if (info.IsTournament() && !info.tBet_List.empty()) info.curBet = info.tBet_List.front();
}

}  // namespace pool

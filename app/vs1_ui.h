#pragma once
// The lobby's two stake carousels: it follows the card shown, locks the cards
// the player's level has not reached, and keeps the chosen tier in step with
// the mode of the open play panel (one-against-one or tournament).
// Play1vs1 sits beside it and puts the chosen tiers back to 1 when the lobby
// loads.

#include <vector>

#include "app/stake_tables.h"
#include "engine/component.h"

namespace pool {

class BetButton;
class ScrollSnap;

class Vs1UI : public Component {
 public:
  /// The live carousel controller of the device; null outside the lobby.
  struct Statics {
    Vs1UI* instance = nullptr;
  };
  static Vs1UI* instance(Engine& engine);

  ScrollSnap *oneVONneScroll = nullptr, *tournamentScroll = nullptr;
  /// The 18 one-against-one cards and the 8 tournament cards, in tier order.
  std::vector<BetButton*> _baseGameBetButtons, _tournamentBetButtons;
  /// Shown locked until the first tutorial has been played.
  std::vector<BetButton*> buttonsToDisable;
  std::array<int32_t, StakeTables::kOneVsOneTiers> activationLevel1V1 = StakeTables::activationLevel1V1;
  std::array<int32_t, StakeTables::kTournamentTiers> activationLevelTournament = StakeTables::activationLevelTournament;

  /// Locks or unlocks card `n` (from 1) of the current mode by the player's
  /// level; true when it is playable.
  bool IsPlayAvailable(int n);
  /// Writes the chosen tier of the current mode into the game state.
  void OnBetButton();
  /// Both modes back on their first card (tier 1).
  void ResetBetButtons();
  BetButton* GetBaseGameBetButton(int i) const;
  BetButton* GetTournamentBetButton(int i) const;

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void OnRemove() override;

 private:
  bool Tournament() const;
  const std::vector<BetButton*>& Cards() const;
};

/// Puts the chosen tiers back to 1 when the lobby's play panel is made, and the
/// tournament record to the first tournament tier each time it opens in
/// tournament mode.
class Play1vs1 : public Component {
 protected:
  void OnCreate() override;
  void OnActivate() override;
};

}  // namespace pool

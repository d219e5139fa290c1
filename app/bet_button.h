#pragma once
// One stake card of a lobby carousel: its fee, prize, rules and game, the
// front and the rules page it turns between, and the lock shown while the
// player's level is below the card's. Choosing a card writes the chosen tier
// into the device's game state; the tier numbers the two card kinds share
// live in BetButton::Statics.

#include <cstdint>
#include <functional>
#include <string>

#include "app/game_manager.h"
#include "engine/component.h"
#include "engine/tween/tween.h"
#include "rules/data/bet.h"

namespace pool {

class Button;
class Text;

class BetButton : public Component {
 public:
  /// The chosen tiers of the device (from 1): one-against-one and tournament.
  struct Statics {
    int32_t bet_index = 1;
    int32_t bet_index_Tour = 1;
  };
  static Statics& statics(Engine& engine);

  // ---- The card's values, set in the scene ----
  int64_t mBetAmount = 0;    ///< entry fee, coins
  int64_t mPrizeAmount = 0;  ///< prize, coins
  std::string mRules;
  bool mCall8Ball = false, mCallAllShots = false, mCall9Ball = false;
  GameManager::GameGuideLines mGameGuideLines = GameManager::GameGuideLines::GUIDELINES;
  GameManager::GameMode mGameMode = GameManager::GameMode::EIGHTBALLPOOL;

  // ---- Its objects ----
  Text *mBetAmmountText = nullptr, *mPrizeAmountText = nullptr;
  SceneObject *firstpage = nullptr, *rulepage = nullptr, *lockObject = nullptr;
  /// The card's own button (a press plays the card).
  Button* button = nullptr;
  /// What the scene binds to the card's press besides the guide-line flag;
  /// kept across the run-time listener reset of each enable.
  std::function<void()> onPress;

  /// The Bet last made from this card.
  Bet setBet;
  bool showingRule = false;

  /// Chooses this card's one-against-one tier (`index` from 1; below 1 is tier 1).
  void SetButtonActive(int index);
  /// Chooses this card's tournament tier; leaves the game mode and the card's Bet alone.
  void SetButtonActiveTournament(int index);
  /// The card's values as a Bet (fees as floating point); also kept in setBet.
  Bet SetMyBet();
  /// The guide lines of the next match follow the card.
  void SetGuideLine();
  /// Turns the card over to its rules page, and back.
  void ShowRules();
  void HideRules();

  /// Seconds of each half turn, and when the faces swap.
  static constexpr float kTurnSeconds = 0.5f, kSwapAfter = 0.4f;

 protected:
  void OnActivate() override;
  void OnFrame() override;

 private:
  Routine Turn(bool toRules);
  void Rotate(float degrees);
  tween::TweenSet tweens_;
};

}  // namespace pool

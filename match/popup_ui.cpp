/*
 * Turns match state into the plain fields from which the popup and top bar are shown. Start fills
 * the local half and the stakes, SetPopup adds the opponent, and UpdateTopMask follows the turn.
 * At the end SetPopupWindowVisible checks the coins and GameEndPopup then adjusts its result for
 * the mode and the winner. The mode, profiles and coins are read from the shared GlobalInfo at
 * each call, so info and player must be set before use. The idle countdown advances only through
 * Update.
 */
#include "match/popup_ui.h"

#include <sstream>

#include "match/top_bar.h"
#include "rules/player.h"
#include "server/avatar_name.h"
#include "server/global_info.h"

namespace pool {

bool PopupUI::Practice() const { return s_.info->IsPlayGuest(); }
bool PopupUI::Tournament() const { return s_.info->IsTournament(); }

std::string PopupUI::Coins(float amount) const {
  if (s_.coinsConverter) return s_.coinsConverter(amount);
  std::ostringstream out;
  out << amount;
  return out.str();
}

void PopupUI::Start() {
  ChatButton = false;
  const GlobalInfo& info = *s_.info;
  FigureAmount = Coins(info.curBet.prize_amount);
  BetAmount1 = BetAmount2 = Coins(info.curBet.bet_amount);
  cityPicture = "DynamicAtlases/Cities/City" + std::to_string(info.bet_index);
  name1 = info.myProfile.Nickname;
  level1 = std::to_string(info.myProfile.level);
  avatar1.avatar = info.myProfile.avatar;
  if (s_.starOf) playerStarImage = s_.starOf(info.myProfile.level);
  if (Tournament()) {
    BackToMainButton = false;
    moneyElements = false;
  } else if (Practice()) {
    level2 = "x";
    name2 = "Computer";
    avatar1.avatar = "-1";
    level1 = "x";
    name1 = "Player";
    BackToChart = false;
    moneyElements = false;
  } else {
    BackToChart = false;
  }
  // The own picture shows in the popup too, an uploaded one from its file.
  if (!Practice() && s_.LoadAvatarSprite) s_.LoadAvatarSprite(avatar1);
}

// Practice returns before the opponent profile is read, so the names and levels set by Start stay.
void PopupUI::SetPopup() {
  LineModule = true;
  if (Practice()) {
    avatar2.avatar = "-2";
    return;
  }
  const Profile& o = s_.info->opponentProfile;
  // The name came from the other device: only a safe one reaches a file or an address.
  std::string avatar = o.avatar;
  if (!IsSafeAvatarName(avatar)) {
    if (s_.log) s_.log->Warning("popup: the opponent's avatar name is not one the game knows; the first avatar shows");
    avatar = "0";
  }
  // One of the two opponent images is active at a time; switching one on without the other going
  // off would draw both.
  if (IsCustomAvatarName(avatar)) {
    avatar2.active = false;
    avatar2Custom = {true, avatar};
    if (s_.LoadAvatarSprite) s_.LoadAvatarSprite(avatar2Custom);
  } else {
    avatar2 = {true, avatar};
    avatar2Custom.active = false;
    if (s_.LoadAvatarSprite) s_.LoadAvatarSprite(avatar2);
  }
  // Rank 12 gives index 0 and rank 15 gives 3; the test against kCrownRank keeps the index from
  // going negative.
  if (o.rank > kCrownRank) crown2Sprite = "Crons_" + std::to_string(o.rank - 12);
  level2 = std::to_string(o.level);
  if (s_.starOf) opponentStarImage = s_.starOf(o.level);
  name2 = o.Nickname;
  if (s_.topBar) {
    // A profile with no maximum shows an empty bar instead of dividing by zero; 30 of 60 points
    // gives 0.5.
    s_.topBar->levelBar2 = o.maxPoint > 0 ? static_cast<float>(o.point) / static_cast<float>(o.maxPoint) : 0;
    s_.topBar->level2 = level2;
    s_.topBar->opponentStarImage = opponentStarImage;
    s_.topBar->nickName2 = o.Nickname;
  }
  if (s_.setOpponentEffectCue) s_.setOpponentEffectCue(s_.cueHasEffect && s_.cueHasEffect(o.cue_id));
}

void PopupUI::UpdateTopMask() {
  ChatButton = !Practice();
  const bool mine = s_.player->IsPlayer();
  Avatar1Frame = Avatar1TobBarFrame = mine ? 1.0f : 0.5f;
  Avatar2Frame = Avatar2TobBarFrame = mine ? 0.5f : 1.0f;
}

void PopupUI::EnableCrowns(bool active) {
  crown1 = active && s_.info->myProfile.rank > kCrownRank;
  crown2 = active && s_.info->opponentProfile.rank > kCrownRank;
}

void PopupUI::SetPopupWindowVisible(bool popup_show) {
  EnableCrowns(!popup_show);
  City_Background = PopupWindow = namesShown = moneyElements = levelTextsShown = popup_show;
  // Half the prize in coins pays for a rematch; exactly half is enough.
  if (s_.info->curBet.prize_amount * 0.5f > static_cast<float>(s_.info->coin)) {
    // Nothing here sets this back to true, so one shortfall refuses the rematch for the life of
    // this object, even if coins arrive later. With a prize of 1000, 499 coins fall short and 500
    // do not.
    enoughCoinToRematch = false;
    notEnoughText = popup_show && !Practice();
    PlayAgainButton = false;
  } else {
    PlayAgainButton = enoughCoinToRematch && popup_show && !Practice();
  }
  BackToMainButton = popup_show;
  BackToChart = false;
  WinnerText1 = WinnerText2 = popup_show;
}

void PopupUI::GameEndPopup() {
  GlobalInfo& info = *s_.info;
  Player& p = *s_.player;
  info.ResetPracticeBoosts();
  p.shotpower_type = SHOTPOWER_TYPE::LITTLE;
  p.masse = p.is_longline = p.show_wallline = false;
  SetHideObjectsState(false, true);
  if (s_.setBackButton) s_.setBackButton(false);
  if (s_.closeAllPanels) s_.closeAllPanels();
  // The countdown starts before the computer's request hook runs; started afterwards, it would
  // undo a stop made by that hook.
  SetIdleExitCoroutineState(true, false);
  const bool computerFallback = !Tournament() && !Practice() && !p.IsNet() && s_.aiConnected && s_.aiConnected();
  if (computerFallback && s_.callFromAi) s_.callFromAi();
  if (p.win == 1) WinnerText2 = false;
  else WinnerText1 = false;
  LineHideParts = false;
  GAMESTARTED = false;
  if (s_.inGameAdsOnGameEnd) s_.inGameAdsOnGameEnd();
  if (s_.watchdogFinished) s_.watchdogFinished();
  // These modes override the coin check: practice offers another game, a tournament does not, and
  // only its loser may go to the main menu.
  if (Tournament() || Practice()) {
    PlayAgainButton = Practice();
    BackToMainButton = Tournament() && p.win != 1;
    quitGuestBtn = Practice();
    moneyElements = false;
    BackToChart = Tournament();
  } else {
    BackToChart = false;
  }
  City_Background = false;
}

void PopupUI::SetIdleExitCoroutineState(bool state, bool forceExit) {
  idleLeft_ = state ? kIdleExitSeconds : -1;
  if (!forceExit) return;
  // Cleared before the hook, so a forced exit ends the countdown even when state is true, and
  // Update cannot leave a second time.
  idleLeft_ = -1;
  ++exits;
  if (Tournament()) {
    if (s_.goToChart) s_.goToChart();
  } else if (s_.goToMainMenu) {
    s_.goToMainMenu();
  }
}

void PopupUI::SetHideObjectsState(bool state, bool gameEnd) {
  if (hideableObjs.empty()) return;
  for (size_t i = 0; i < hideableObjs.size(); ++i) hideableObjs[i] = state;
  if (!s_.layout16x9) return;
  // In this layout the first entry follows the mode instead of state, and the end of the game
  // switches it off.
  hideableObjs[0] = !Practice();
  if (gameEnd) hideableObjs[0] = false;
}

void PopupUI::Update(float dt) {
  if (idleLeft_ < 0) return;
  idleLeft_ -= dt;
  // 650 float steps of 0.02 may leave a tiny remainder of the 13 s; the margin keeps that from
  // costing an extra frame.
  if (idleLeft_ <= 1e-5f) SetIdleExitCoroutineState(false, true);
}

}  // namespace pool

#pragma once
// The popup of the game scene that shows both players face to face (PopupUI):
// the versus popup before the break, the turn marking of the avatar frames
// during the match, and the game-end popup with the winner texts, the rematch
// button (only for a player who can afford it) and the 13-s idle exit. Plain
// state with hooks for what lies around it; advanced by the frame time.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/log.h"

namespace pool {

class GlobalInfo;
class Player;
class TopBarUI;

/// An avatar picture of the popup: a built-in one from the catalogue, or an
/// uploaded picture shown from its downloaded file.
struct PopupAvatar {
  bool active = true;
  std::string avatar;  ///< the avatar name it shows
};

/// What the popup reaches around it.
struct PopupScene {
  GlobalInfo* info = nullptr;
  Player* player = nullptr;
  TopBarUI* topBar = nullptr;
  Log* log = nullptr;
  /// The 16:9 layout (the boot's default).
  bool layout16x9 = true;
  /// The match was handed to the computer fallback (RoomManager.aiConnected).
  std::function<bool()> aiConnected;
  /// The app's abbreviated amounts (GameManager.CoinsConverter).
  std::function<std::string(float)> coinsConverter;
  /// The star picture of a level; none below level 1.
  std::function<std::optional<int>(int level)> starOf;
  /// The opponent's cue has ball effects (DefaultValueForGame.cueEffectId).
  std::function<bool(int cueId)> cueHasEffect;
  /// Set with whether the opponent's cue has ball effects (GameManager.isOpponentEffectCueSelected).
  std::function<void(bool)> setOpponentEffectCue;
  /// Loads the picture of an avatar name into an avatar image (GameManager.LoadAvatarSprite).
  std::function<void(PopupAvatar&)> LoadAvatarSprite;
  // The game-end popup's calls around it.
  std::function<void()> closeAllPanels;       ///< ShowBoostBtns.CloseAll
  std::function<void(bool)> setBackButton;    ///< GamePlayUI.SetBackButton
  std::function<void()> callFromAi;           ///< PlayAgainManager.CallFromAi
  std::function<void()> inGameAdsOnGameEnd;   ///< the result screen's ad hook
  std::function<void()> watchdogFinished;     ///< ConnectionCheckManager.GameState = Finished
  // The idle exit.
  std::function<void()> goToChart;
  std::function<void()> goToMainMenu;
};

class PopupUI {
 public:
  /// Seconds the game-end popup waits for the player before it leaves.
  static constexpr float kIdleExitSeconds = 13.0f;
  /// Ranks above this wear a crown.
  static constexpr int kCrownRank = 11;

  explicit PopupUI(PopupScene& scene) : s_(scene) {}

  /// The game scene starts: prize and stakes, the city of the tier, the local half, the mode's buttons.
  void Start();
  /// The opponent's half from the opponent profile, and the top bar's the same.
  void SetPopup();
  /// The turn change: the frames of the side to move opaque, the other's half.
  void UpdateTopMask();
  void EnableCrowns(bool active);
  void SetPopupWindowVisible(bool popup_show);
  void GameEndPopup();
  /// `state` starts (true) or stops the idle exit; `forceExit` leaves at once.
  void SetIdleExitCoroutineState(bool state, bool forceExit);
  void SetLineModule(bool active) { LineHideParts = active; }
  void SetHideObjectsState(bool state, bool gameEnd);
  void Update(float dt);

  /// The idle exit is counting.
  bool idleExitRunning() const { return idleLeft_ >= 0; }
  /// Seconds until the idle exit leaves (negative while it is not counting).
  float idleSecondsLeft() const { return idleLeft_; }

  // ---- the local half, the opponent's half ----
  std::string name1, level1, name2, level2;
  PopupAvatar avatar1, avatar1Custom{false, {}}, avatar2, avatar2Custom{false, {}};
  std::optional<int> playerStarImage, opponentStarImage;
  bool crown1 = false, crown2 = false;
  std::string crown2Sprite;  ///< "Crons_" + (rank - 12) from the avatars atlas
  /// Opacity of the popup's and the top bar's avatar frames.
  float Avatar1Frame = 1, Avatar2Frame = 1, Avatar1TobBarFrame = 1, Avatar2TobBarFrame = 1;
  // ---- money and the body ----
  std::string FigureAmount, BetAmount1, BetAmount2;
  /// The stake and coin decorations (BetAmountButton1, BetAmountButton2, BundleOfCoins, FlyCoins).
  bool moneyElements = true;
  bool City_Background = true;
  std::string cityPicture;  ///< "DynamicAtlases/Cities/City" + tier
  bool PopupWindow = true, namesShown = true, levelTextsShown = true;
  bool WinnerText1 = true, WinnerText2 = true;
  // ---- buttons ----
  bool BackToMainButton = true, BackToChart = true, PlayAgainButton = false, ChatButton = true;
  /// The practice match's quit button on the result screen (GamePlayUI.quitGuestBtn).
  bool quitGuestBtn = false;
  bool notEnoughText = false;
  // ---- line module and the hidden objects ----
  bool LineModule = false;
  bool LineHideParts = false;  ///< every part of the line module on
  std::vector<bool> hideableObjs;
  // ---- state ----
  bool GAMESTARTED = false;
  bool enoughCoinToRematch = true;
  /// The idle exit left the scene.
  int exits = 0;

 private:
  bool Practice() const;
  bool Tournament() const;
  std::string Coins(float amount) const;
  PopupScene& s_;
  float idleLeft_ = -1;
};

}  // namespace pool

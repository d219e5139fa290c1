#pragma once
// The match screen's head-up display and message hub (the game's GamePlayUI):
// the centre message and the bottom bar with the players' names put in, the
// two clock pictures, the pocket markers and their call, the ball rows and the
// idle hint, the top bar, the result effects, the exit menu, and the match end.
// Plain state that the window view draws; the table component feeds it the
// clock and the frame time.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/math.h"
#include "match/bottom_message_bar.h"
#include "match/hud_ball_rows.h"
#include "match/hud_texts.h"
#include "match/tournament_link.h"
#include "match/top_bar.h"
#include "shot/shot_hud.h"

namespace pool {

class CueController;
class HudMessages;
class TutorialScript;
class Log;
class Preferences;
struct GlobalInfo;

/// One pocket marker on the table (Blink).
struct Blink {
  int id = 0;            ///< the pocket's index
  bool isSelected = false;
  bool active = false;   ///< lit
};

/// A picture of the HUD that can show and fill (a clock).
struct HudPicture {
  bool active = false;
  float fillAmount = 1;
};

/// What the match screen's start reads of the match and the device.
struct HudStart {
  bool practice = false;       ///< against the computer from the practice picker
  bool mobileLayout = false;   ///< the 4:3 design
  bool tournament = false;
  bool tutorialShown = true;   ///< the first tutorial was shown on this device
  bool inGameChatOn = false;   ///< the in-match chat setting
  /// Each side's whole-match allowance in a tournament, seconds.
  float tournamentSeconds = 300;
};

/// A result effect: shown at a local position.
struct HudEffect {
  bool active = false;
  Vec3 localPosition;
};

class MatchHud : public ShotHud {
 public:
  explicit MatchHud(CueController& cueController) : cue_(cueController) {}

  // ---- what the match scene gives it -------------------------------------------------
  GlobalInfo* info = nullptr;          ///< the names, the tier, the guide-lines setting
  Preferences* prefs = nullptr;        ///< the first-turn hand hint's key
  Log* log = nullptr;
  LocalizeText localize;               ///< the device's texts (the key itself without)
  std::function<void()> clickSound;    ///< the buttons' click
  std::function<void()> fireworksSound;
  /// The pause manager is told the player is leaving (online).
  std::function<void()> ExitingGame;
  /// The HUD's messages to the other device in an online match; null otherwise.
  HudMessages* remote = nullptr;
  /// The first-match tutorial of this device; null when none follows the match.
  TutorialScript* tutorial = nullptr;
  /// The one-ball tutorial's foul and its potted ball.
  std::function<void()> onOneBallFoul, onOneBallPotted;

  // ---- centre message and bottom bar --------------------------------------------------
  /// A shooter's verdict: nothing once there is a result; the computer's
  /// verdicts name it in place of "You".
  void ShowPopupMessage(const std::string& text) override;
  /// Shown here only while there is no result and the local player shoots.
  void ShowPopupMessageLocal(const std::string& text) override;
  /// Online it goes to the other device only; here nothing shows.
  void ShowShowPopupMessageRPC(const std::string& text);
  /// The centre message (also what the other device's message shows).
  void ShowPopupMessage0(const std::string& text);
  void ShowPopupMessageBottom(const std::string& text, bool isLocalMessage, bool isShouldHide) override;
  void ShowPopupMessageBottom0(const std::string& text, bool isShouldHide) override;
  /// Online it goes to the other device only.
  void SendBottomMessageRPC(const std::string& text, bool isShouldHide) override;
  void HidePopupMessageBottom();
  /// Hides the bar (also what the other device's message does).
  void HidePopupMessageBottom0();
  /// The names the texts put in: the local nickname and the opponent's.
  HudNames Names() const;
  /// Development aid (the R key of a debug build): the test text in the bottom bar and the centre.
  void ShowLocalLanText();
  std::string localLanText = "You are on stripes!";

  // ---- what the rules show ----------------------------------------------------------
  void ShowBlink(bool flag, int id) override;
  /// The markers as they are lit, the pocket prompt's bar text.
  void ShowBlink0(bool flag, int id);
  int lowest_ball() const override;
  void ClearFirstShoot() override;
  void EnableHighlighter() override;
  void CenterNinethBall() override;
  void SetIsFullBall(bool isFullBall) override;
  void SetFullBall() override;
  /// The groups' announcement here (what the other device's SetFullBall0 shows too).
  void SetFullBall0(bool isFullBall0);
  void SetBallOut(int number) override;
  /// A tournament match against a person of the bracket: the rack keeps who breaks.
  bool IsMatch() const override { return tournament != nullptr && tournament->IsMatch(); }
  const TournamentLink* tournament = nullptr;
  /// The bracket's slots and ball counts, and the potted-ball report to the
  /// game server; without a bracket the rules' own counters.
  int pos() const override { return tournament && tournament->pos ? tournament->pos() : RulesView::pos(); }
  int opponentPos() const override {
    return tournament && tournament->opponentPos ? tournament->opponentPos() : RulesView::opponentPos();
  }
  int& ballNum() override { return tournament && tournament->ballCount ? tournament->ballCount(true) : RulesView::ballNum(); }
  int& opponentBallNum() override {
    return tournament && tournament->ballCount ? tournament->ballCount(false) : RulesView::opponentBallNum();
  }
  void SetTournamentBall(int p, int count, int ball) override {
    if (tournament && tournament->setTournamentBall) tournament->setTournamentBall(p, count, ball);
  }
  void ShowOneBallFoul() override {
    if (onOneBallFoul) onOneBallFoul();
  }
  void OneBallPotted() override {
    if (onOneBallPotted) onOneBallPotted();
  }

  // ---- ball rows, markers and hints ------------------------------------------------------
  /// Lays the ball rows out from the table as it stands: at the group
  /// announcement, and at a nine-ball start.
  void SetTopBalls();
  /// A touch ended at `world` while the local player is to shoot: a lit
  /// marker within kMarkerReach takes the call. True when one did.
  bool TapPocketMarker(const Vec3& world);
  /// More than one marker lit: a call is still awaited.
  bool checkActive() const { return litPocketMarkers > 1; }
  /// A scene button's debug hook.
  void OnClickBlink(int id);
  /// The idle hint: the views marked for the player light up.
  void ShowIdleHint();
  /// The aim area was pressed: the hint goes dark.
  void DeactivateBallEffect();
  /// The views the idle hint lights now, by ball number.
  bool IdleHintOn(int ballId) const;

  // ---- clocks and the shot window ---------------------------------------------------------
  void EnableBoosts() override;
  void DisableBoosts() override;
  void ShowOpponentClock() override { clock_[1].active = true; }
  void HideTurnHints() override;
  void ShotReset(bool decided) override;
  /// The first-turn hand hint over the power bar ("tutorialShowed").
  void ShowTutorial(bool show);
  /// Blinks the player's clock picture: 0.3 s on, 0.3 s off, while the
  /// warning latch holds. `picture` 1 blinks the second player's at a shared device.
  void BlinkClock(int picture = 0);
  bool blinking() const { return blinkRunning_; }

  // ---- match end, effects and the exit menu -------------------------------------------------
  /// The match has a result: play stops, the clocks and markers go, the guide
  /// stops drawing, the table's match end runs (the practice road: no report).
  void GameEnd() override;
  /// The in-match canvases fade out (the table component runs the fade).
  void OnCanvasHide() override { canvasHideRequested = true; }
  void YouWin();
  void YouLose();
  /// The exit button: the menu opens.
  void ExitFromGame();
  /// The menu's cancel button.
  void CloseExitMenu();
  /// The menu's confirm button: leaving counts as a loss.
  void ExitFinal();
  /// When the match screen starts: the decor and the chat by the kind of
  /// match, the back button locked, every pocket marker off.
  void Start(const HudStart& in);
  /// Hides the result effects.
  void Init();
  void SetBackButton(bool state) { backButton = state; }
  void ShowFirstNineBallMessage();
  void ShowLastNineBallMessage();
  /// The result fireworks, toward the winner's side.
  void ShowFireEffect();
  /// The picture of a level's star; none below level 1.
  std::optional<std::string> StarPicture(int level) const;

  /// Every frame: the clock fills, the blink, the bar's slide and the timed hides.
  /// `timeWarningPlayed` is the clocks' warning latch.
  void Update(float dt, bool timeWarningPlayed);

  // ---- the turn end's share ----------------------------------------------------------
  bool PocketPromptWaiting() const override { return checkActive(); }

  /// Reach of a pocket marker's tap, world units.
  static constexpr float kMarkerReach = 1.0f;
  static constexpr const char* kCallPocketText = "Tap to call a pocket for your next shot";
  /// Seconds a nine-ball message stays.
  static constexpr float kNineBallMessageSeconds = 4.0f;

  // ---- state ----------------------------------------------------------------------------
  HudBallRows rows;
  std::string myballType, opponentBallType;  ///< "Solid" / "Stripe" once the groups are set
  /// The six pocket markers, by pocket index.
  std::array<bool, 6> pocketMarkers{};
  std::array<Blink, 6> blinkEffect{};
  int litPocketMarkers = 0;
  int gameEndCount = 0;
  std::string centreMessage;  ///< the centre message's text (mOnBoardDisplayMessage)
  bool centreMessageShown = false;
  int centreMessageCount = 0; ///< texts shown so far (a repeat of one text shows again)
  std::string bottomMessage;  ///< the bottom bar's text
  HandleBottomMessage mBottomMessage;
  /// Every message in order, "centre|text" or "bottom|text".
  std::vector<std::string> messages;
  /// The clock pictures: [0] the local player, [1] the opponent.
  std::array<HudPicture, 2> clock_{};
  std::string playerTime, opponentTime;  ///< tournament timers (empty outside tournaments)
  /// The tournament allowances left, seconds (the turn clock counts them down).
  float remainingPlayerTime = 0, remainingOpponentTime = 0;
  bool isGameEndForTournament = false;
  /// The player's allowance label shows (it blinks in the last 30 s).
  bool playerTimeShown = true;
  /// The app's time formatter (GameHelper.GetTimeFormat); "mm:ss" without.
  std::function<std::string(float seconds)> timeFormat;
  /// Each frame: the labels show the allowances; the first to run out loses the match.
  void UpdateTournamentTimers();
  /// The match started as a tournament match (its allowances run).
  bool tournamentMatch() const { return tournament_; }
  HudEffect fireEffect1, tournamentEffect, winnerEffect1, winnerEffect2;
  bool firstNineBallMessage = false, lastNineBallMessage = false;
  bool exitMenu = false;
  /// The start-failed panel: the entry fee was refused and the match does not start.
  bool startFailed = false;
  bool backButton = false;
  bool clockTickIndicatorP = false, clockTickIndicatorO = false;
  bool tapToViewPorfileIndicator = false, tapToChapIndicator = false, winTheGameIndicator = false;
  bool dragToPlaceBall = false;
  /// The first match's balls-left hint, on the 16:9 and the 4:3 layout, with its texts.
  bool ballToPotIndicator = false, ballToPotIndicatorIpad = false;
  std::string ballToPotText, ballToPotTextIpad;
  /// The 4:3 twins of the hints.
  bool tapToViewPorfileIndicatoipad = false, winTheGameIndicatoripad = false;
  /// Decor of the match screen: the city picture, the versus label, the small logo.
  bool cityObj = true, vsLbl = false, smallLogo = true;
  /// The chat's objects (the chat itself is the online match's).
  bool chatUiObjects = false;
  /// Each side's eight-ball marker: its group is cleared, the 8 is next.
  bool mEightBallPlayer = false, mEightBallOpponent = false;
  /// The 12 star pictures, by star index.
  std::array<std::string, 12> starsForLevels{};
  TopBarUI topBar;
  /// OnCanvasHide was asked for since the table component last looked.
  bool canvasHideRequested = false;

 protected:
  CueController& cue_;

 private:
  bool tournament_ = false;
  bool practice() const;
  bool blinkRunning_ = false;
  int blinkPicture_ = 0;
  float blinkTime_ = 0;
  bool blinkWarning_ = false;
  float firstNineLeft_ = -1, lastNineLeft_ = -1;
};

}  // namespace pool

/*
 * Turns the rules' calls and the frame clock into plain display state and passes online events to
 * the other device. Several actions come in pairs: the plain method also sends through remote,
 * while its twin ending in 0 does the work on this device. Much of the state is shared with the
 * cue controller, whose player holds the result in win: 1 won, -1 lost, 0 undecided. YouWin and
 * YouLose set it and then run GameEnd, after which further verdicts are dropped. Start prepares a
 * match, and Update then drives the blink and the timed messages every frame.
 */
#include "match/match_hud.h"

#include <algorithm>

#include "core/log.h"
#include "engine/preferences.h"
#include "match/hud_messages.h"
#include "match/tutorial_script.h"
#include "physics/table_geometry.h"
#include "server/global_info.h"
#include "shot/cue_controller.h"

namespace pool {

bool MatchHud::practice() const { return cue_.settings.computerOpponent; }

HudNames MatchHud::Names() const {
  HudNames names;
  // The nicknames are read again for every text, so a name that arrives late is used from the next
  // message on.
  if (info) {
    names.local = info->myProfile.Nickname;
    names.opponent = info->opponentProfile.Nickname;
  }
  return names;
}

// ---------------------------------------------------------------------------
// Centre message and bottom bar

void MatchHud::ShowPopupMessage(const std::string& text) {
  if (cue_.player().win != 0) return;
  if (remote && cue_.player().IsNet()) {
    remote->SendPopupMessage(text);
    // The other device's own verdicts arrive as its message.
    if (cue_.player().player_type == PLAYER_TYPE::SLAVE) return;
  }
  if (cue_.player().IsAI()) {
    ShowPopupMessage0(OtherSideVerdict(text, practice(), Names().opponent));
    return;
  }
  ShowPopupMessage0(text);
}

void MatchHud::ShowPopupMessageLocal(const std::string& text) {
  if (cue_.player().win != 0 || !cue_.player().IsPlayer()) return;
  ShowPopupMessage0(text);
}

void MatchHud::ShowPopupMessage0(const std::string& text) {
  const std::optional<std::string> shown = CentreMessageText(text, isFirstShot, isMyTurn, Names(), localize);
  if (!shown) return;  // no opponent name yet: the previous text stays
  centreMessage = *shown;
  centreMessageShown = true;
  ++centreMessageCount;
  messages.push_back("centre|" + centreMessage);
}

void MatchHud::ShowLocalLanText() {
  ShowPopupMessageBottom0(localLanText, true);
  ShowPopupMessage0(localLanText);
}

void MatchHud::ShowShowPopupMessageRPC(const std::string& text) {
  if (cue_.player().win == 0 && remote) remote->SendPopupMessage(text);
}

void MatchHud::SendBottomMessageRPC(const std::string& text, bool isShouldHide) {
  if (remote) remote->SendBottomMessage(text, isShouldHide);
}

void MatchHud::ShowPopupMessageBottom(const std::string& text, bool isLocalMessage, bool isShouldHide) {
  if (remote && cue_.player().IsNet() && !isLocalMessage) remote->SendBottomMessage(text, isShouldHide);
  // Shown here while the local player or the computer shoots: on this device
  // that is every shot; online the other device gets it too (later).
  ShowPopupMessageBottom0(text, isShouldHide);
}

void MatchHud::ShowPopupMessageBottom0(const std::string& text, bool isShouldHide) {
  mBottomMessage.ShowMessagePopup(isShouldHide);
  // The text is kept twice, here and in the bar's mPopupText, and the two have to change together.
  bottomMessage = BottomMessageText(text, Names(), localize);
  mBottomMessage.mPopupText = bottomMessage;
  messages.push_back("bottom|" + bottomMessage);
}

void MatchHud::HidePopupMessageBottom() {
  HidePopupMessageBottom0();
  // Only the shooter's device tells the other one.
  if (remote && cue_.player().player_type == PLAYER_TYPE::MASTER) remote->SendHideBottomMessage();
}

void MatchHud::HidePopupMessageBottom0() { mBottomMessage.HideMessagePopup(); }

// ---------------------------------------------------------------------------
// Pocket calling

void MatchHud::ShowBlink(bool flag, int id) {
  if (remote && cue_.player().IsNet()) remote->SendBlink(flag, id);
  ShowBlink0(flag, id);
  // The markers light regardless of who shoots, but the prompt appears only where the local player
  // is to move.
  if (flag && cue_.LocalToMove()) ShowPopupMessageBottom0(kCallPocketText, false);
}

void MatchHud::ShowBlink0(bool flag, int id) {
  // Every marker lit asks for a call; otherwise only the called one stays lit.
  for (size_t j = 0; j < pocketMarkers.size(); ++j) {
    // With flag false and id 2 only marker 2 stays lit and the count below is 1; with id -1 no
    // index matches and the count is 0. checkActive waits only on a count above 1, so either one
    // ends the prompt.
    pocketMarkers[j] = static_cast<int>(j) == id || flag;
    blinkEffect[j].id = static_cast<int>(j);
    blinkEffect[j].active = pocketMarkers[j];
  }
  litPocketMarkers = static_cast<int>(std::count(pocketMarkers.begin(), pocketMarkers.end(), true));
  // Aiming waits for the call.
  cue_.canUpdate = !flag;
  // This takes down whatever text the bar holds, and through the sending variant the shooter's
  // device clears the other one's bar too.
  if (!flag) HidePopupMessageBottom();
}

bool MatchHud::TapPocketMarker(const Vec3& world) {
  if (!cue_.LocalToMove()) return false;
  for (int j = 0; j < static_cast<int>(pocketMarkers.size()); ++j) {
    const Hole* hole = Holes::GetHole(0, j);
    if (!pocketMarkers[static_cast<size_t>(j)] || hole == nullptr) continue;
    // Squared distances are compared with the squared reach of 1: a touch off by 0.6 in x and 0.7
    // in z gives 0.85 and counts, while 0.8 and 0.7 give 1.13 and miss.
    const Vec3 d = world - hole->pos;
    // The touch is taken at the marker's height: only the table plane counts.
    if (d.x * d.x + d.z * d.z > kMarkerReach * kMarkerReach) continue;
    blinkEffect[static_cast<size_t>(j)].isSelected = true;
    // Closing the prompt darkens the other markers and lets aiming run again; then the called
    // pocket is stored.
    ShowBlink(false, j);
    SetPocketId(j);
    return true;
  }
  return false;
}

void MatchHud::OnClickBlink(int id) {
  if (log) log->Info("Onclick " + std::to_string(id));
}

// ---------------------------------------------------------------------------
// Groups, rows and the idle hint

void MatchHud::SetIsFullBall(bool isFullBall) { cue_.isFullBall = isFullBall; }

// Announces the group already held in cue_.isFullBall, so SetIsFullBall has to be called first.
void MatchHud::SetFullBall() {
  SetFullBall0(cue_.isFullBall);
  if (remote && cue_.player().IsNet()) remote->SendFullBall(cue_.isFullBall);
}

void MatchHud::SetFullBall0(bool isFullBall0) {
  cue_.isFullBall = isFullBall0;
  // Nine-ball and one-ball have no solids and stripes, so the group names and the announcement are
  // skipped, while the rows below are still laid out.
  if (!cue_.isNineBallGame && !cue_.isOneBall) {
    myballType = isFullBall0 ? "Solid" : "Stripe";
    opponentBallType = isFullBall0 ? "Stripe" : "Solid";
    ShowPopupMessage0(isFullBall0 ? "You are on solids!" : "You are on stripes!");
  }
  // The order matters: SetTopBalls hands the myballType set above to the rows, and the marking
  // below reads PlayerBallId after the rows have been laid out.
  SetTopBalls();
  rows.RemoveUnnecessaryball();
  // Only the nine-ball row marks views, yet the idle hint runs only in
  // eight-ball: mark the player's own group there so the hint lights something.
  if (!cue_.isNineBallGame)
    for (int id : rows.PlayerBallId)
      if (id >= 0 && id < static_cast<int>(rows.isForPlayer.size())) rows.isForPlayer[static_cast<size_t>(id)] = "True";
}

void MatchHud::SetTopBalls() {
  rows.SetTopBalls(cue_.CurrentFrame, static_cast<int>(cue_.CurrentFrame.Balls.size()), cue_.isNineBallGame,
                   cue_.isFullBall, myballType);
  cue_.ballSelected = true;
  if (tutorial) {
    tutorial->firstTotorials.isBallSelected = true;
    if (cue_.isNineBallGame) tutorial->ShowFirstNineMessage();
    tutorial->checkballPotToshow();
  }
}

void MatchHud::SetBallOut(int number) {
  // Looked up before the rows take the ball out, since its entry may be gone afterwards. The
  // tutorial reacts only to balls from the player's own row.
  const bool mine = std::find(rows.PlayerBallId.begin(), rows.PlayerBallId.end(), number) != rows.PlayerBallId.end();
  rows.SetBallOut(number);
  if (tutorial && mine) {
    tutorial->checkballPotToshow();
    tutorial->CheckwinToPot();
  }
  if (remote && cue_.player().IsNet()) remote->SendBallOut(number);
  // The ball number serves as an index, hence the range check. A ball that is out must not keep
  // the idle hint's glow.
  if (number >= 0 && static_cast<size_t>(number) < cue_.BallControllers.size())
    cue_.BallControllers[static_cast<size_t>(number)].highlightEffect = false;
}

void MatchHud::ShowIdleHint() {
  // Both lists are indexed by ball number and may differ in length, so the loop ends with the
  // shorter one. It only lights balls; a ball that lost its mark is not darkened here.
  for (size_t i = 0; i < cue_.BallControllers.size() && i < rows.isForPlayer.size(); ++i)
    if (rows.isForPlayer[i] == "True") cue_.BallControllers[i].highlightEffect = true;
}

void MatchHud::DeactivateBallEffect() { cue_.DeactivateBallEffect(); }

bool MatchHud::IdleHintOn(int ballId) const {
  return ballId >= 0 && static_cast<size_t>(ballId) < cue_.BallControllers.size() &&
         cue_.BallControllers[static_cast<size_t>(ballId)].highlightEffect;
}

int MatchHud::lowest_ball() const { return cue_.lowest_ball; }

void MatchHud::ClearFirstShoot() { cue_.is_firstshoot = false; }

void MatchHud::EnableHighlighter() {
  // The lowest ball still listed in the nine-ball row.
  int id = cue_.LowestBallInPlay();
  // The row overrides the table's own figure, which serves only when the row is empty. With 3, 7
  // and 9 listed, ball 3 is highlighted.
  if (!rows.NineBallId.empty()) id = *std::min_element(rows.NineBallId.begin(), rows.NineBallId.end());
  cue_.EnableHighlighter(id);
  if (tutorial && rows.NineBallId.size() == 1) tutorial->ShowLastNineMessage();
  // The chosen number is sent along, so the other device need not work it out from its own rows.
  cue_.SendToOther("OnEnableHighlighter", {std::to_string(id)});
}

void MatchHud::CenterNinethBall() { cue_.CenterNinethBall(); }

// ---------------------------------------------------------------------------
// Clocks and the shot window

void MatchHud::EnableBoosts() {
  ShowTutorial(true);
  cue_.shotHappanedAndCanOpen = true;
  clock_[0].active = true;
  clock_[1].active = false;
}

void MatchHud::DisableBoosts() {
  clock_[0].active = clock_[1].active = false;
  cue_.shotHappanedAndCanOpen = false;
}

void MatchHud::HideTurnHints() {
  clockTickIndicatorP = clockTickIndicatorO = false;
  tapToViewPorfileIndicator = tapToViewPorfileIndicatoipad = false;
  tapToChapIndicator = false;
  winTheGameIndicator = winTheGameIndicatoripad = false;
}

void MatchHud::ShotReset(bool decided) {
  hitbyplayer = false;
  if (decided) clock_[0].active = clock_[1].active = false;
  // An empty row means a cleared group only once the rows have been laid out. Without this check,
  // rows that are still empty before that would light both eight-ball markers.
  if (cue_.ballSelected) {
    if (rows.PlayerBallId.empty()) mEightBallPlayer = true;
    if (rows.OpponentBallId.empty()) mEightBallOpponent = true;
  }
}

void MatchHud::ShowTutorial(bool show) {
  if (!show) {
    cue_.PowerBar.handTutorial = false;
    return;
  }
  // The hand shows on the first turn ever only.
  if (prefs && !prefs->HasKey("tutorialShowed")) cue_.PowerBar.handTutorial = true;
  // Only the key's presence is tested, so the stored 0 already counts as shown. Without prefs the
  // hand never appears.
  if (prefs) prefs->SetInt("tutorialShowed", 0);
}

// Only arms the blink; Update does the switching. Another call starts the period over, and any
// value but 1 selects the local player's clock, which keeps the index within the two pictures.
void MatchHud::BlinkClock(int picture) {
  blinkRunning_ = true;
  blinkTime_ = 0;
  blinkPicture_ = picture == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Match end, effects and the exit menu

void MatchHud::GameEnd() {
  ++gameEndCount;
  // The first-match tutorial counts the ended match and saves its progress.
  if (tutorial) {
    // Set before CheckProgress, so that the progress check already sees the match as ended.
    tutorial->firstTotorials.isGameEnded = true;
    tutorial->CheckProgress();
  }
  for (HudPicture& c : clock_) {
    c.fillAmount = 1;
    c.active = false;
  }
  mEightBallPlayer = mEightBallOpponent = false;
  SetPocketId(-1);
  SetBackButton(false);
  // No pocket has index -1, so all six markers go dark. The call also hides the bar, sets
  // canUpdate back to true and, online, tells the other device.
  ShowBlink(false, -1);
  cue_.aimGuide.canDraw = false;
  DeactivateBallEffect();
  // A blink left running would switch a clock picture on again after the loop above has hidden
  // both.
  blinkRunning_ = false;
  rows.Init();
  cue_.GameEnd();
}

void MatchHud::YouWin() {
  // The result is set first, so that everything GameEnd calls already sees it.
  cue_.player().win = 1;
  GameEnd();
  OnCanvasHide();
}

void MatchHud::YouLose() {
  cue_.player().win = -1;
  GameEnd();
  OnCanvasHide();
}

void MatchHud::ExitFromGame() {
  if (clickSound) clickSound();
  exitMenu = true;
}

void MatchHud::CloseExitMenu() {
  if (clickSound) clickSound();
  exitMenu = false;
}

void MatchHud::ExitFinal() {
  if (clickSound) clickSound();
  exitMenu = false;
  // Runs before YouLose, so the listener hears of the exit before the loss is recorded and the
  // match end runs.
  if (ExitingGame) ExitingGame();
  YouLose();
}

void MatchHud::Start(const HudStart& in) {
  smallLogo = false;
  SetBackButton(false);
  pocketMarkers.fill(false);
  for (Blink& b : blinkEffect) b.active = false;
  litPocketMarkers = 0;
  // The city picture is left for wide-layout matches that are neither practice nor tournament,
  // while the versus label marks exactly those two kinds.
  cityObj = !(in.practice || in.mobileLayout || in.tournament);
  if (in.tutorialShown) dragToPlaceBall = false;
  vsLbl = in.practice || in.tournament;
  chatUiObjects = in.inGameChatOn && !in.practice;
  tournament_ = in.tournament;
  // Once this is set, UpdateTournamentTimers stops working, so each new match has to clear it
  // along with refilling both allowances.
  isGameEndForTournament = false;
  playerTimeShown = true;
  remainingPlayerTime = remainingOpponentTime = in.tournament ? in.tournamentSeconds : 0;
  playerTime.clear();
  opponentTime.clear();
}

void MatchHud::UpdateTournamentTimers() {
  if (!tournament_) {
    playerTime.clear();
    opponentTime.clear();
    return;
  }
  // After one side has run out the labels freeze, and the win or loss below cannot be run a second
  // time.
  if (isGameEndForTournament) return;
  auto format = [this](float t) {
    if (timeFormat) return timeFormat(t);
    // The added half millisecond keeps a time just under a whole second from losing that second:
    // 59.9998 is cut to 60 and shows as 01:00. A negative rest is raised to 0 and shows as 00:00.
    const int whole = std::max(0, static_cast<int>(t + 0.0005f));
    const int m = whole / 60 % 60, sec = whole % 60;
    return std::string(m < 10 ? "0" : "") + std::to_string(m) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
  };
  playerTime = format(remainingPlayerTime);
  opponentTime = format(remainingOpponentTime);
  // The local player is tested first, so if both allowances run out in the same frame, the local
  // player loses.
  if (remainingPlayerTime <= 0) {
    remainingPlayerTime = 0;
    isGameEndForTournament = true;
    YouLose();
  } else if (remainingOpponentTime <= 0) {
    remainingOpponentTime = 0;
    isGameEndForTournament = true;
    YouWin();
  }
}

void MatchHud::Init() {
  for (HudEffect* e : {&fireEffect1, &tournamentEffect, &winnerEffect1, &winnerEffect2}) e->active = false;
}

void MatchHud::ShowFirstNineBallMessage() {
  if (practice() || !cue_.isNineBallGame) return;
  firstNineBallMessage = true;
  // Update counts this down and hides the message at the end; a negative value means none is
  // running. Another call starts the full time again.
  firstNineLeft_ = kNineBallMessageSeconds;
}

void MatchHud::ShowLastNineBallMessage() {
  if (practice() || !cue_.isNineBallGame) return;
  lastNineBallMessage = true;
  lastNineLeft_ = kNineBallMessageSeconds;
}

void MatchHud::ShowFireEffect() {
  // The result serves as the sign of x: a win puts the first effect at x = -45, a loss at 45. It
  // has to be set before this call, since 0 would put all three at x = 0.
  const float w = static_cast<float>(cue_.player().win);
  if (fireworksSound) fireworksSound();
  fireEffect1 = {true, Vec3(-45 * w, 43, 365)};
  winnerEffect1 = {true, Vec3(-5.21f * w, 9.94f, 5.69f)};
  winnerEffect2 = {true, Vec3(-0.33f * w, 0.13f, -1.184f)};
}

std::optional<std::string> MatchHud::StarPicture(int level) const {
  const std::optional<int> index = GetStarDependOnLevel(level);
  if (!index) return std::nullopt;
  return starsForLevels[static_cast<size_t>(*index)];
}

void MatchHud::Update(float dt, bool timeWarningPlayed) {
  // The fill is a share of 30: a clock value of 15 gives half a picture. It is written even while
  // the picture is hidden.
  clock_[0].fillAmount = cue_.clock_left / 30;
  clock_[1].fillAmount = cue_.clock_right / 30;
  if (blinkRunning_) {
    // 0.3 s, shown; 0.3 s, hidden; again while the warning latch holds.
    const float before = blinkTime_;
    blinkTime_ += dt;
    HudPicture& picture = clock_[static_cast<size_t>(blinkPicture_)];
    // The picture goes on in the frame that reaches 0.3 s and off in the one that reaches 0.6 s,
    // where the period starts again. Summed frame times can land a hair under a mark, which the
    // 1e-6 makes up for.
    if (before < 0.3f && blinkTime_ >= 0.3f - 1e-6f) picture.active = true;
    if (blinkTime_ >= 0.6f - 1e-6f) {
      picture.active = false;
      blinkTime_ = 0;
      // The latch is read only at the end of a period, so a blink that is allowed to finish ends
      // with the picture hidden.
      if (!timeWarningPlayed || cue_.isGameEnded) blinkRunning_ = false;
    }
  }
  mBottomMessage.Update(dt);
  // Pointers let one loop serve both messages and write back to the members. At 0.02 s a frame, a
  // 4 s message lasts about 200 frames; then its time returns to the idle -1.
  for (auto [left, shown] : {std::pair{&firstNineLeft_, &firstNineBallMessage}, std::pair{&lastNineLeft_, &lastNineBallMessage}}) {
    if (*left < 0) continue;
    *left -= dt;
    if (*left <= 1e-6f) {
      *left = -1;
      *shown = false;
    }
  }
}

}  // namespace pool

#include "match/tutorial_component.h"

#include "engine/engine.h"
#include "engine/preferences.h"
#include "match/match_table.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {
namespace {

/// The device's tutorial manager with whether its flags were restored yet.
struct TutorialHolder {
  TutorialScript script;
  bool restored = false;
};

}  // namespace

TutorialScript& TutorialScriptOf(Engine& engine) {
  TutorialHolder& holder = engine.Context<TutorialHolder>();
  if (!holder.restored) {
    holder.restored = true;
    holder.script.firstTotorials.isFirstTutorialComplete = engine.prefs().GetInt(TutorialComponent::kOneBallKey) > 0;
  }
  return holder.script;
}

void TutorialComponent::OnFirstFrame() {
  Engine& e = engine();
  const ShotInstances& shot = e.Context<ShotInstances>();
  if (shot.cueController == nullptr || shot.hud == nullptr || shot.cueShotChecker == nullptr) return;
  CueController& cue = *shot.cueController;
  MatchHud& hud = *shot.hud;
  const TutorialFlags& flags = e.Context<TutorialFlags>();
  TutorialScript& script = TutorialScriptOf(e);
  TutorialScene scene;
  scene.hud = &hud;
  scene.prefs = &e.prefs();
  scene.flags = flags;
  scene.localToMove = [&cue] { return cue.LocalToMove(); };
  scene.layout16x9 = cue.settings.screenType != 1;
  scene.sceneName = [&e] { return e.activeSceneName(); };
  scene.ballToPot = flags.ballToPot;
  // The events are read when sent: the senders may come and go with their object.
  Engine* device = &e;
  auto event = [device](std::function<void()> TutorialAnalytics::*which) {
    return [device, which] {
      if (const auto& send = device->Context<TutorialAnalytics>().*which) send();
    };
  };
  scene.tutorialTwoStart = event(&TutorialAnalytics::tutorialTwoStart);
  scene.tutorialTwoEnd = event(&TutorialAnalytics::tutorialTwoEnd);
  scene.firstGamePlayed = event(&TutorialAnalytics::firstGamePlayed);
  scene.nineBallTutorialStarted = event(&TutorialAnalytics::nineBallTutorialStarted);
  scene.nineBallTutorialEnded = event(&TutorialAnalytics::nineBallTutorialEnded);
  script.SetScene(std::move(scene));
  hud.tutorial = &script;

  // After each shot on the device that ran the rules: the hints, then the drag hint.
  CueShotChecker& checker = *shot.cueShotChecker;
  std::function<void(const Frame&)> before = checker.onTurnEnded;
  checker.onTurnEnded = [before, &checker, &cue, &script](const Frame& frame) {
    if (before) before(frame);
    if (!checker.rulesRanHere || cue.isOneBall) return;
    script.CheckCondition();
    script.dragEffect();
    if (cue.isNineBallGame) script.ShowFirstNineMessage();
  };

  if (GameUIHandler* ui = shot.gameUI; ui && flags.coinsForResultScreen)
    ui->showAdTextCoinCount = flags.coinsForResultScreen(e.Context<GlobalInfo>().bet_index);

  if (!cue.isOneBall) return;
  oneBall_.emplace();
  oneBall_->OnEnable(flags);
  oneBall_->tutorialOneStart = event(&TutorialAnalytics::tutorialOneStart);
  // The demo's hand starts on the cue ball and sweeps across the table from it.
  if (!cue.BallControllers.empty()) demo.handPosition = cue.BallControllers[0].position;
  hud.onOneBallFoul = [this] {
    if (oneBall_) oneBall_->ShowFoul();
  };
  hud.onOneBallPotted = [this, &e] {
    const TutorialFlags& f = e.Context<TutorialFlags>();
    // Only the tutorial of a first start, with its lines on, completes here.
    if (!oneBall_ || !oneBall_->CompletesOnPot()) return;
    if (TutorialFlags::Read(f.isOnePlayerTutorialShown) || TutorialFlags::Read(f.isPracticeMode)) return;
    TutorialCompleted();
  };
}

void TutorialComponent::OnFrame() {
  Engine& e = engine();
  const float dt = e.clock().deltaTime();
  TutorialScriptOf(e).Update(dt);
  const ShotInstances& shot = e.Context<ShotInstances>();
  if (shot.cueController == nullptr) return;
  CueController& cue = *shot.cueController;
  const TutorialAnalytics& analytics = e.Context<TutorialAnalytics>();
  // The match's end while the first tutorial is not done (outside practice).
  const int win = e.Context<Player>().win;
  if (win != 0 && !endSeen_) {
    endSeen_ = true;
    const TutorialFlags& flags = e.Context<TutorialFlags>();
    if (!TutorialFlags::Read(flags.isTutorialShown) && !TutorialFlags::Read(flags.isPracticeMode) &&
        analytics.tutorialEnd)
      analytics.tutorialEnd();
  }
  if (win == 0) endSeen_ = false;
  // Each strike of the player in the one-ball rack is the tutorial's shot.
  const bool struck = cue.strikeCount != strikesSeen_;
  strikesSeen_ = cue.strikeCount;
  if (!oneBall_) return;
  if (struck && e.Context<Player>().IsPlayer()) {
    oneBall_->isBallSHot = true;
    if (analytics.tutorialOneStepOne) analytics.tutorialOneStepOne();
  }
  const bool pressed = e.Context<TouchState>().touch.pressed;
  // A touch of the cue takes the foul message away.
  if (pressed && oneBall_->isFoul) oneBall_->HideFoul();
  oneBall_->Update(dt, pressed);
  if (oneBall_->showLines && !oneBall_->isFoul) {
    if (cue.isLookingatBall) oneBall_->ShowThirsInstruction();
    else oneBall_->ShowSecondInstruction();
  }
  // The guide shows only once the tutorial lets it.
  cue.aimGuide.canDraw = oneBall_->showLines;
  if (oneBall_->handObject) {
    demoTime_ += dt;
    demo.Move(demoTime_);
  }
}

void TutorialComponent::TutorialCompleted() {
  if (completed_ || !oneBall_) return;
  completed_ = true;
  Engine& e = engine();
  if (const auto& send = e.Context<TutorialAnalytics>().tutorialOneComplete) send();
  TutorialFlags& flags = e.Context<TutorialFlags>();
  TutorialFlags::Write(flags.isOnePlayerTutorialShown, true);
  TutorialScript& script = TutorialScriptOf(e);
  script.firstTotorials.isFirstTutorialComplete = true;
  e.prefs().SetInt(kOneBallKey, 1);
  e.prefs().Save();
  GameUIHandler* ui = e.Context<ShotInstances>().gameUI;
  if (ui) ui->mTutorialCompletePopup = true;
  script.CheckProgress();
  oneBall_->ShowGameComplete(ui);
  e.log().Info("one-ball tutorial completed");
}

void TutorialComponent::ReloadGame() {
  Engine& e = engine();
  GameUIHandler* ui = e.Context<ShotInstances>().gameUI;
  const TutorialFlags& flags = e.Context<TutorialFlags>();
  if (!flags.reloadGame) {
    e.log().Warning("tutorial: no app shell to start the real match");
    return;
  }
  if (ui) ui->ReloadGame(flags.reloadGame);
  else flags.reloadGame();
}

void TutorialComponent::OnRemove() {
  Engine& e = engine();
  TutorialScript& script = TutorialScriptOf(e);
  script.ClearScene();
}

}  // namespace pool

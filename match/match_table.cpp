#include "match/match_table.h"

#include "engine/text/localization.h"
#include "match/boost_buttons.h"
#include "match/in_match_panels.h"
#include "match/match_scene_additions.h"
#include "match/match_server.h"
#include "match/tutorial_component.h"
#include "match/online_screens.h"
#include "match/online_match_component.h"
#include "server/global_info.h"

namespace pool {

MatchTable::MatchTable(ShotSettings settings, Audio::Output sound, HudMaker hud)
    : settings_(std::move(settings)), sound_(sound), audio_(std::move(sound)), makeHud_(std::move(hud)) {}

MatchTable::~MatchTable() {
  aiLevelButton_.reset();
  computer_.reset();
  checker_.reset();
  hud_.reset();
  cue_.reset();
}

void MatchTable::OnCreate() {
  Engine& e = engine();
  table_ = std::make_shared<PhysicsContext>(settings_.setup, /*seed=*/static_cast<uint64_t>(e.clock().micros()) + 1,
                                            &e.log());
  table_->fixedTime = e.clock().fixedTime();
  Player& player = e.Context<Player>();
  cue_ = std::make_unique<CueController>(settings_, *table_, player);
  hud_ = makeHud_ ? makeHud_(*cue_) : std::make_unique<MatchHud>(*cue_);
  GlobalInfo& info = e.Context<GlobalInfo>();
  // The texts name the other side: the computer, or the second player at the
  // same device.
  if (settings_.hotSeat)
    info.opponentProfile.Nickname = std::string(kSecondPlayerName);
  else if (settings_.computerOpponent || info.opponentProfile.Nickname.empty())
    info.opponentProfile.Nickname = std::string(kComputerName);
  hud_->info = &info;
  cue_->guestPractice = info.IsPlayGuest();
  cue_->tournamentMatch = info.IsTournament();
  hud_->prefs = &e.prefs();
  hud_->log = &e.log();
  hud_->tournament = &e.Context<TournamentLink>();
  hud_->localize = [&e](std::string_view term) { return text::Localize(e, term); };
  checker_ = std::make_unique<CueShotChecker>(table_, *cue_, player, e.Context<GlobalInfo>(), *hud_, audio_, &e.log());
  if (settings_.computerOpponent || ComputerMayStandIn(settings_, info))
    computer_ = std::make_unique<ComputerOpponent>(*cue_, player, e.Context<GlobalInfo>(), *hud_, settings_.computer,
                                                   static_cast<uint64_t>(e.clock().micros()) + 7);
  if (computer_ && settings_.computerOpponent) {
    aiLevelButton_ = std::make_unique<AILevelButton>(computer_->ai.settings.ai_level, &e.log());
    aiLevelButton_->button.position = kAILevelButtonAt;
    aiLevelButton_->Start();
    aiLevelButton_->label = std::string(LevelLabel(LevelName(computer_->ai.settings.ai_level)));
  }
  // The drag-rotator reads the sensitivity at each use; a device that never
  // stored one plays with the first start's 2.7.
  cue_->sensCoef = [&e] { return e.prefs().GetFloat("SensCoef", 2.7f); };
  cue_->panelOpen = [&e] { return !e.Context<InMatchPanels>().statusShowAnother; };
  // The guide's legality test reads each side's listed balls and group from
  // the HUD, and the match's guide-lines setting.
  cue_->fillGuideInput = [this, &e](SCC::AimGuideInput& in) {
    in.PlayerBallId = &hud_->rows.PlayerBallId;
    in.OpponentBallId = &hud_->rows.OpponentBallId;
    in.myballType = hud_->myballType;
    in.opponentBallType = hud_->opponentBallType;
    in.showGuideLines = e.Context<GlobalInfo>().showGuideLines;
  };
  cue_->cueBallPivot.sbb = [this, &e] {
    // The spin ball's release closes the spin panel when it is open.
    InMatchPanels& panels = e.Context<InMatchPanels>();
    if (panels.isOpened && panels.typeOfBst == typeOfBoost::Pivot) panels.ShowPivotSetting(cue_->canControll);
  };
  cue_->PowerBar.CloseAll = [this, &e] { e.Context<InMatchPanels>().CloseAll(cue_->canControll); };
  // The opponent is back in time when its strike comes after its run-out.
  cue_->OnShotCue.push_back([this](Frame*, Vec3, float, float, float) {
    if (!cue_->player().IsAI() || !clock_.opponentTimeOut) return;
    clock_.OpponentComesBack();
    cue_->waitingForOpponent = false;
  });
  // Online the opponent's strike and verdict show it is still there.
  checker_->OpponentComesBack = [this](bool verdict) {
    clock_.OpponentComesBack();
    if (verdict) clock_.timeWarningPlayed = false;
    cue_->waitingForOpponent = false;
  };
  cue_->onGameEnd = [this] {
    checker_->GameEnd();
    // The in-game screens show their canvas again and switch their canvas group off.
    gameUI_.OnCanvasShow();
    gameUI_.OnCanvasGroupChanged(false);
    hud_->SetBackButton(true);
  };
  gameUI_.isGameEnded = &cue_->isGameEnded;
  ShotInstances& instances = e.Context<ShotInstances>();
  instances.cueController = cue_.get();
  instances.cueShotChecker = checker_.get();
  instances.hud = hud_.get();
  instances.gameUI = &gameUI_;
  instances.screen = &screen_;
  instances.aiLevelButton = aiLevelButton_.get();
}

bool MatchTable::ComputerMayStandIn(const ShotSettings& settings, const GlobalInfo& info) {
  return !settings.computerOpponent && !settings.hotSeat && (info.IsPlay1vs1() || info.IsTournament());
}

void MatchTable::OnFirstFrame() {
  Engine& e = engine();
  // The panel state outlives a match on the device; a panel left open must not
  // keep the next match's cue out of control.
  e.Context<InMatchPanels>().ResetForMatchStart(cue_->canControll);
  checker_->Start();
  cue_->Start();
  hud_->rows = HudBallRows{};
  hud_->DeactivateBallEffect();
  // A match on this device starts at once: the rules are set for a new rack
  // with the local player to break.
  e.Context<Player>().Init(true, settings_.setup.isNineBallGame, e.Context<GlobalInfo>(), *hud_);
  // Nine-ball shows its one row of balls from the start.
  if (settings_.setup.isNineBallGame) hud_->SetTopBalls();
  gameUI_.OnEnable(cue_->isOneBall);
  screen_.OnEnable(settings_.screenType, cue_->isOneBall);
  HudStart start;
  start.practice = settings_.computerOpponent;
  start.mobileLayout = settings_.screenType == 1;
  start.tournament = e.Context<GlobalInfo>().IsTournament();
  // The completed first tutorial leaves this key (the app shell's "OneBallTutorial").
  start.tutorialShown = e.prefs().GetInt("OneBallTutorial") > 0;
  // The app shell keeps the chat setting ("InGameChat"); a device that never wrote it chats.
  start.inGameChatOn = e.prefs().GetString("InGameChat") != "false";
  start.tournamentSeconds = e.Context<OnlineMatchOptions>().tournamentSeconds;
  hud_->Start(start);
  hud_->Init();
  TopBarInput bar;
  bar.nineBall = settings_.setup.isNineBallGame;
  bar.practice = settings_.computerOpponent;
  const GlobalInfo& info = e.Context<GlobalInfo>();
  bar.localNickname = info.myProfile.Nickname.empty() ? std::string(kFirstPlayerName) : info.myProfile.Nickname;
  bar.opponentNickname = info.opponentProfile.Nickname;
  bar.localLevel = info.myProfile.level;
  bar.localPoint = info.myProfile.point;
  bar.localMaxPoint = info.myProfile.maxPoint;
  hud_->topBar.Start(bar);
  cue_->started = true;
  // The breaker's turn begins: its shot window opens and its clock shows;
  // the centre message announces the break.
  Player& player = e.Context<Player>();
  hud_->isMyTurn = player.IsPlayer();
  if (player.IsPlayer())
    hud_->EnableBoosts();
  else
    hud_->ShowOpponentClock();
  hud_->ShowPopupMessage0(player.IsPlayer() ? "YOUR TURN" : "OPPONENT S TURN");
}

void MatchTable::OnFixedStep() {
  // The computer's stroke script runs on the fixed step, like its strike timing.
  if (computer_) computer_->FixedStep(engine().clock().deltaTime(), engine().clock().fixedTime());
}

void MatchTable::OnFrame() {
  Engine& e = engine();
  table_->fixedTime = e.clock().fixedTime();
  const double now = static_cast<double>(e.clock().micros()) / 1e6;
  checker_->deltaTime = e.clock().deltaTime();
  checker_->Update(now);
  TouchInput touch = e.Context<TouchState>().touch;
  // The one-ball tutorial's cue touch area is off until its start button:
  // the table and the cue take no press before the player has read the panel.
  if (const TutorialComponent* tutorial = object().Get<TutorialComponent>(); tutorial && !tutorial->CueTakesTouches())
    touch.pressed = touch.down = touch.released = false;
  // A release on a lit pocket marker calls that pocket.
  if (cue_->started && cue_->LocalToMove() && touch.released) hud_->TapPocketMarker(touch.world);
  cue_->Update(touch, e.clock().deltaTime(), now);
  if (aiLevelButton_ && cue_->started) {
    Button0::Host host;
    host.localToMove = cue_->LocalToMove();
    aiLevelButton_->button.Update(host, touch.world, touch.pressed, touch.released);
  }
  RunClocks(e.clock().deltaTime());
  hud_->Update(e.clock().deltaTime(), clock_.timeWarningPlayed);
  if (cue_->started && e.Context<Player>().win == 0) hud_->UpdateTournamentTimers();
  if (hud_->canvasHideRequested) {
    hud_->canvasHideRequested = false;
    gameUI_.OnCanvasHide();
  }
  gameUI_.Update(e.clock().deltaTime());
}

void MatchTable::RunClocks(float dt) {
  Player& player = engine().Context<Player>();
  if (!cue_->started || player.win != 0) return;
  // The cue controller holds the clocks (the strike and the turn end set them
  // back to 30); the clock logic counts them down.
  clock_.clock_left = cue_->clock_left;
  clock_.clock_right = cue_->clock_right;
  clock_.pressed = cue_->pressed;
  ClockFrame f;
  f.dt = dt;
  f.shotPlaying = checker_->is_playing;
  f.oneBall = cue_->isOneBall;
  f.localToMove = cue_->LocalToMove();
  f.ballSelected = cue_->ballSelected;
  f.nineBall = cue_->isNineBallGame;
  f.userTouchedScreen = hud_->userTouchedScreen;
  f.hasWinner = player.win != 0;
  f.secondLocal = settings_.hotSeat && player.IsAI();
  f.tournament = hud_->tournamentMatch();
  f.now = static_cast<float>(engine().clock().time());
  clock_.remainingPlayerTime = hud_->remainingPlayerTime;
  clock_.remainingOpponentTime = hud_->remainingOpponentTime;
  const ClockEvents ev = clock_.Update(f);
  hud_->remainingPlayerTime = clock_.remainingPlayerTime;
  hud_->remainingOpponentTime = clock_.remainingOpponentTime;
  hud_->playerTimeShown = clock_.playerTimeShown;
  if (ev.tournamentWarning && sound_) sound_("clock_warning_tournament", 1.0f);
  if (ev.idleHint) hud_->ShowIdleHint();
  if (ev.warning && sound_) sound_("clock_warning", 1.0f);
  if (ev.startBlink) hud_->BlinkClock(f.secondLocal ? 1 : 0);
  if (ev.hideClock0) hud_->clock_[0].active = false;
  cue_->clock_left = clock_.clock_left;
  cue_->clock_right = clock_.clock_right;
  cue_->pressed = clock_.pressed;
  if (ev.runOut && !cue_->isShoting) LocalRunOut();
  // The opponent's run-out stops the clocks; a second later the waiting
  // text, five more and the match is won unless it came back.
  if (ev.showWaiting) cue_->waitingForOpponent = true;
  if (ev.hideWaiting) cue_->waitingForOpponent = false;
  if (ev.awardMatch) hud_->YouWin();
}

void MatchTable::LocalRunOut() {
  Engine& e = engine();
  Player& player = e.Context<Player>();
  cue_->PowerBar.RaiseTimeEnd();
  e.Context<InMatchPanels>().CloseAll(cue_->canControll);
  player.isTimeOut = true;
  cue_->PowerBar.ResetPowerbar();
  cue_->whiteballmoving = false;
  cue_->handVisible = false;
  hud_->DisableBoosts();
  cue_->RefreshAllBoosts();
  cue_->HideHelper(0);
  cue_->RessetBallPivot();
  cue_->GenerateCurrentFrame();
  checker_->onPlayingEnded(cue_->CurrentFrame);
  hud_->isMyTurn = false;
}

void MatchTable::OnFrameEnd() {
  TouchState& state = engine().Context<TouchState>();
  cue_->LateUpdate(state.touch);
  state.touch.pressed = state.touch.released = false;
}

void MatchTable::OnRemove() {
  // Leaving the scene: the worker stops before the buffer goes.
  if (checker_) checker_->GameEnd();
  ShotInstances& instances = engine().Context<ShotInstances>();
  if (instances.cueController == cue_.get()) instances = ShotInstances{};
}

void RegisterMatchScene(Engine& engine, ShotSettings settings, Audio::Output sound, MatchTable::HudMaker hud) {
  engine.Context<NextMatch>().settings = std::move(settings);
  engine.RegisterScene("Game0", [sound, hud](Engine& e) {
    SceneObject& object = e.CreateObject("CueController");
    object.Add<MatchTable>(e.Context<NextMatch>().settings, sound, hud);
    AddMatchScreens(e, object);
  });
}

void AddMatchScreens(Engine& e, SceneObject& table) {
  // Online the table follows the other device through the room manager.
  table.Add<OnlineMatchComponent>();
  // The entry fee and the result with the game server.
  table.Add<MatchServerComponent>();
  table.Add<TutorialComponent>();
  e.CreateObject("ShowBoostBtns").Add<BoostButtons>();
  // A match against a person has its versus popup, search and watchdog; a
  // practice or shared-device match starts at once without them.
  const ShotSettings& next = e.Context<NextMatch>().settings;
  if (WantsOnlineScreens(e.Context<GlobalInfo>()) && !next.computerOpponent && !next.hotSeat)
    e.CreateObject("PopupUI").Add<OnlineScreens>();
  e.Context<MatchSceneAdditions>().Run(e);
}

}  // namespace pool

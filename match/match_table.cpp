#include "match/match_table.h"

#include "match/in_match_panels.h"
#include "server/global_info.h"

namespace pool {

MatchTable::MatchTable(ShotSettings settings, Audio::Output sound, HudMaker hud)
    : settings_(std::move(settings)), sound_(sound), audio_(std::move(sound)), makeHud_(std::move(hud)) {}

MatchTable::~MatchTable() {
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
  checker_ = std::make_unique<CueShotChecker>(table_, *cue_, player, e.Context<GlobalInfo>(), *hud_, audio_, &e.log());
  if (settings_.computerOpponent)
    computer_ = std::make_unique<ComputerOpponent>(*cue_, player, e.Context<GlobalInfo>(), *hud_, settings_.computer,
                                                   static_cast<uint64_t>(e.clock().micros()) + 7);
  // The drag-rotator reads the sensitivity at each use; a device that never
  // stored one plays with the first start's 2.7.
  cue_->sensCoef = [&e] { return e.prefs().GetFloat("SensCoef", 2.7f); };
  cue_->panelOpen = [&e] { return !e.Context<InMatchPanels>().statusShowAnother; };
  cue_->cueBallPivot.sbb = [this, &e] {
    // The spin ball's release closes the spin panel when it is open.
    InMatchPanels& panels = e.Context<InMatchPanels>();
    if (panels.isOpened && panels.typeOfBst == typeOfBoost::Pivot) panels.ShowPivotSetting(cue_->canControll);
  };
  ShotInstances& instances = e.Context<ShotInstances>();
  instances.cueController = cue_.get();
  instances.cueShotChecker = checker_.get();
  instances.hud = hud_.get();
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
  cue_->started = true;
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
  const TouchInput& touch = e.Context<TouchState>().touch;
  // A release on a lit pocket marker calls that pocket.
  if (cue_->started && cue_->LocalToMove() && touch.released) hud_->TapPocketMarker(touch.world);
  cue_->Update(touch, e.clock().deltaTime(), now);
  RunClocks(e.clock().deltaTime());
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
  const ClockEvents ev = clock_.Update(f);
  if (ev.idleHint) hud_->ShowIdleHint();
  if (ev.warning && sound_) sound_("clock_warning", 1.0f);
  cue_->clock_left = clock_.clock_left;
  cue_->clock_right = clock_.clock_right;
  cue_->pressed = clock_.pressed;
  if (ev.runOut && !cue_->isShoting) {
    player.isTimeOut = true;
    cue_->whiteballmoving = false;
    cue_->handVisible = false;
    cue_->RessetBallPivot();
    cue_->GenerateCurrentFrame();
    checker_->onPlayingEnded(cue_->CurrentFrame);
  }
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
  });
}

}  // namespace pool

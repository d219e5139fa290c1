#pragma once
// The computer at the table: its stroke script driven on the fixed step, with
// the cue controller as its hands. It moves the cue ball in hand, turns the
// cue, calls the pocket on the HUD, sets the spin marker, pulls back and
// strikes through the same strike delegates as a human stroke.

#include <cstdint>
#include <functional>

#include "match/match_hud.h"
#include "rules/ai_player.h"
#include "rules/ai_script.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shot/cue_controller.h"

namespace pool {

class ComputerOpponent final : public AIScriptHost {
 public:
  /// Seconds between the computer's pocket call and the markers showing it.
  static constexpr double kPocketCallDelay = 1.0;

  ComputerOpponent(CueController& cue, Player& player, GlobalInfo& info, MatchHud& hud, AISettings settings,
                   uint64_t seed);

  /// One fixed step of the match: nothing before the start, after a result,
  /// while a shot plays or while the local side is to shoot.
  void FixedStep(float dt, double now);
  /// The rematch's reset.
  void ResetAI() { script.ResetAI(); }

  AIPlayer ai;
  AIScript script;
  /// The match's first shot is pending (the computer's break waits `script.time`).
  bool isFirstShot = true;

  // ---- the script's hands ----------------------------------------------------------
  Frame GenerateCurrentFrame() override;
  AIShotInput ShotInput() const override;
  bool moveAvailable() const override { return cue_.moveAvailable; }
  void SetMoveAvailable(bool on) override { cue_.moveAvailable = on; }
  void SetWhiteBallMoving(bool on) override { cue_.whiteballmoving = on; }
  Vec3 CueBallViewPosition() const override;
  void PlaceCueBallView(const Vec3& pos) override;
  void PointCue(const Vec3& dir) override { cue_.cuePivotForward = dir; }
  void SetAIPocket(int minhole) override;
  void SetSpinMarker(float x, float y) override;
  void SetCuePull(float cueDisplacement, float cueForceValue) override;
  void OnShotCue(const Frame& frame, const Vec3& dir, float force, float X, float Y) override;
  double Now() const override { return now_; }
  void OnAILongLine() override {
    if (onAILongLine) onAILongLine();
  }
  /// The HUD's share of the computer's long line (its message, nothing sent).
  std::function<void()> onAILongLine;
  float CueMaxDisplacement() const override { return cue_.cueMaxDisplacement; }

 private:
  CueController& cue_;
  Player& player_;
  GlobalInfo& info_;
  MatchHud& hud_;
  double now_ = 0;
  double pocketShowAt_ = -1;
  int pocketShown_ = -1;
};

}  // namespace pool

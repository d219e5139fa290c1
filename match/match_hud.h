#pragma once
// What the shot's turn end shows and asks of the match screen: the verdict
// texts, the pocket markers, whose turn it is, and the match end. This is the
// least the match screen must do for a shot; the full screen replaces it by
// overriding these operations.

#include <array>
#include <string>
#include <vector>

#include "match/hud_ball_rows.h"
#include "physics/vec3.h"
#include "shot/shot_hud.h"

namespace pool {

class CueController;

class MatchHud : public ShotHud {
 public:
  explicit MatchHud(CueController& cueController) : cue_(cueController) {}

  // ---- what the rules show ----------------------------------------------------------
  void ShowPopupMessage(const std::string& text) override;
  void ShowPopupMessageBottom(const std::string& text, bool isLocalMessage, bool isShouldHide) override;
  void ShowPopupMessageBottom0(const std::string& text, bool isShouldHide) override;
  void ShowBlink(bool flag, int id) override;
  int lowest_ball() const override;
  void ClearFirstShoot() override;
  void EnableHighlighter() override;
  void CenterNinethBall() override;
  void SetIsFullBall(bool isFullBall) override;
  void SetFullBall() override;
  void SetBallOut(int number) override;

  // ---- ball rows, markers and hints ------------------------------------------------------
  /// Lays the ball rows out from the table as it stands: at the group
  /// announcement, and at a nine-ball start.
  void SetTopBalls();
  /// A touch ended at `world` while the local player is to shoot: a lit
  /// marker within kMarkerReach takes the call. True when one did.
  bool TapPocketMarker(const Vec3& world);
  /// The idle hint: the views marked for the player light up.
  void ShowIdleHint();
  /// The aim area was pressed: the hint goes dark.
  void DeactivateBallEffect();
  /// The views the idle hint lights now, by ball number.
  bool IdleHintOn(int ballId) const;

  // ---- the turn end's share ----------------------------------------------------------
  /// The match has a result (Player.win not 0): the call and its markers go,
  /// the hint goes dark and the row copies are parked.
  void GameEnd() override;
  /// No more than one pocket marker lit: the shot may go.
  bool PocketPromptWaiting() const override { return litPocketMarkers > 1; }

  /// Reach of a pocket marker's tap, world units.
  static constexpr float kMarkerReach = 1.0f;
  static constexpr const char* kCallPocketText = "Tap to call a pocket for your next shot";

  HudBallRows rows;
  std::string myballType, opponentBallType;  ///< "Solid" / "Stripe" once the groups are set
  /// The six pocket markers, by pocket index.
  std::array<bool, 6> pocketMarkers{};
  int litPocketMarkers = 0;
  int gameEndCount = 0;
  std::string centreMessage;  ///< the last centre message
  std::string bottomMessage;  ///< the last bottom message
  /// Every message in order, "centre|text" or "bottom|text".
  std::vector<std::string> messages;

 protected:
  CueController& cue_;
};

}  // namespace pool

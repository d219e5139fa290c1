#pragma once
// What the shot's turn end shows and asks of the match screen: the verdict
// texts, the pocket markers, whose turn it is, and the match end. This is the
// least the match screen must do for a shot; the full screen replaces it by
// overriding these operations.

#include <string>
#include <vector>

#include "match/rules_view.h"

namespace pool {

class CueController;

class MatchHud : public RulesView {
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

  // ---- the turn end's share ----------------------------------------------------------
  /// The match has a result (Player.win not 0).
  virtual void GameEnd() { ++gameEndCount; }
  /// No more than one pocket marker lit: the shot may go.
  bool PocketPromptWaiting() const { return litPocketMarkers > 1; }

  bool isMyTurn = true;
  bool hitbyplayer = false;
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

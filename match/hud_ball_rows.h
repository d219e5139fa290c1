#pragma once
// The HUD's ball rows: which balls each player still has to pot, filled once
// the eight-ball groups are known or at a nine-ball start, emptied as balls
// drop, and the marks on the table views that the idle hint lights. Plain
// logic; the cue controller moves the HUD copies to the slots it names.

#include <array>
#include <string>
#include <vector>

#include "physics/frame.h"

namespace pool {

class HudBallRows {
 public:
  /// Where a ball's HUD copy sits.
  struct Slot {
    enum Row { kParked, kPlayer, kOpponent, kNine } row = kParked;
    int index = 0;  ///< slot in the row
  };

  std::vector<int> PlayerBallId, OpponentBallId, NineBallId;
  /// HUD copy of each ball number.
  std::array<Slot, 16> copies{};
  /// Table views marked for the idle hint ("True" or empty), by ball number.
  std::array<std::string, 16> isForPlayer{};
  bool ballSelected = false;

  /// Fills the rows: nine-ball from the balls in play; eight-ball by the local
  /// player's group (`myballType` "Solid" or "Stripe") and `isFullBall`.
  void SetTopBalls(const Frame& frame, int ballsCount, bool isNineBallGame, bool isFullBall,
                   const std::string& myballType);
  /// Marks the views of the listed nine-ball row; clears every other mark.
  void RemoveUnnecessaryball();
  /// A ball dropped: its copy goes out of sight, its mark and its ids go.
  void SetBallOut(int ballId);
  /// The ball's top-bar copy leaves the row and its view loses its mark.
  void SetBallOut0(int ballId);
  /// The ball leaves the three id lists.
  void removeBallFromList(int ballId);
  /// Every copy parked out of sight.
  void Init();
};

}  // namespace pool

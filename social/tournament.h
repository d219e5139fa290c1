#pragma once
// The bracket tournament the local player is in: who sits in which of the 15
// slots, which pairs are decided, this player's slot, opponent and stage, the
// bracket's server id and the clock values of the late-start check. One per
// device (engine.Context<Tournament>()); the bracket room and the chart write
// it, the match code and the presence heartbeat read it.
//
// Slots 0..7 are the quarter-final seats, 8..11 the semi-final seats, 12..13
// the finalists and 14 the champion. Block b (0..6) is the pair of slots 2b
// and 2b+1 whose winner goes to slot b + 8.
//
// Times: `upTime` and `roomTime` are seconds on this device's monotonic engine
// clock; only the tick values that cross the wire (`masterTime`, `gameTime`,
// 100-ns ticks of the master's wall clock) are wall-clock values.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "server/profile.h"

namespace pool {

class GlobalInfo;

struct Tournament {
  static constexpr int kSlots = 15;
  static constexpr int kSeats = 8;
  static constexpr int kBlocks = 7;
  static constexpr int kChampionSlot = 14;
  /// Stage count of a player who has played the final.
  static constexpr int32_t kFinalPlayed = 3;
  /// Quarter-final join attempts per room number.
  static constexpr int32_t ATTEMPTS_PER_ROOM = 8;
  /// Ticks (100 ns) in one second.
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  /// A match started this long after the first start announced in the room is lost.
  static constexpr double kLateStartSeconds = 30;

  /// Slot -> profile; a winner slot shares the profile of the seat that won it.
  std::array<std::shared_ptr<const Profile>, kSlots> userList{};
  std::array<int32_t, kBlocks> winner{};  ///< winner[b]: the slot that won block b; -1 undecided
  int32_t TournamentMatch = 0;  ///< stages this player has finished (0..3)
  int32_t t_id = -1;            ///< the bracket's server id; -1 until known
  int32_t pos = -1;             ///< the local player's slot; -1 with no tournament loaded
  int32_t opponentPos = -1;     ///< the current or last opponent's slot; -1 before the first pairing
  int32_t winPos = 0;           ///< slot of the winner of this player's last match
  int32_t cn = -1;              ///< the highest quarter-final seat taken; -1 before any
  bool IsLose = false;          ///< this player is out
  bool IsMatch = false;         ///< the current match is against a person
  bool MeLost = false;          ///< the local player counts as having lost the running match
  int32_t ballNum = 0;          ///< object balls the local player potted in this match (-1 at its start)
  int32_t opponentBallNum = 0;  ///< the same for the opponent

  double upTime = 0;            ///< engine seconds when this device joined the quarter-final room
  int64_t upTimeTicks = 0;      ///< the wall clock then, in ticks: what the master shares as its join time
  int64_t masterTime = 0;       ///< the master's join time in its ticks ("SetT_ID")
  double roomTime = 0;          ///< engine seconds when the current stage was paired here
  int64_t gameTime = 0;         ///< the first start time received in the room, in the master's ticks
  bool gameTimeReceived = false;

  // ---- the bracket's shape ----
  /// p with its lowest bit flipped: 0<->1, ..., 12<->13.
  static int32_t Partner(int32_t slot) { return slot / 2 * 4 - slot + 1; }
  /// Where the winner of slot's pair goes.
  static int32_t NextSlot(int32_t slot) { return slot / 2 + 8; }
  static bool IsSeat(int32_t slot) { return slot >= 0 && slot < kSeats; }
  /// A result "slot `slot` won by `winning`" fits the bracket: slot 8..14 and
  /// `winning` one of the two slots that feed it.
  static bool ValidResult(int32_t slot, int32_t winning);
  /// The blocks of the stage a player with `stagesPlayed` finished stages waits
  /// for: 1 -> 0..3, 2 -> 4..5, 3 -> 6; [first, end), empty for anything else.
  static std::pair<int32_t, int32_t> StageBlocks(int32_t stagesPlayed);

  // ---- room names ----
  /// "TournamentV1_" + tier + "_" + attempt / 8: eight join attempts per room number.
  static std::string QuarterFinalRoom(int32_t tier, int32_t joinAttempt);
  /// "Tournament" + t_id: the room of every later stage.
  static std::string StageRoom(int32_t t_id);
  /// "TRoom" + t_id + "_" + the smaller slot of the pair.
  std::string GetMatchRoom() const;

  // ---- life ----
  /// A new tournament: empty slots, no results, no seat; the times and ball counts stay.
  void LoadTournament();
  /// The end of the local player's match, `win` 1 when it was won. Outside a
  /// tournament match nothing changes; a won final makes the tier's cue owned
  /// and counts a tournament win.
  void SetWinner(int win, GlobalInfo& info);
  /// The partner of `pos`.
  int32_t CalcOpponentPos() const { return Partner(pos); }
  /// Every result of the stage this player has just finished is known (stages 1 and 2 only).
  bool IsFull() const;

  // ---- results ----
  /// Applies "slot won by winning". False (nothing changed) for a result outside
  /// the bracket or one that contradicts the pair's recorded winner; a repeat of
  /// the recorded result is true. A slot whose winning slot is still empty takes
  /// its profile once that slot is decided.
  bool ApplyResult(int32_t slot, int32_t winning);
  /// Seats a player: refused for a seat outside 0..7 or a seat held by another user.
  bool ApplySeat(int32_t seat, std::shared_ptr<const Profile> profile);
  /// Seats filled, 0..8.
  int SeatsTaken() const;
  /// The user id sits in one of the eight seats.
  bool IsSeated(int32_t userId) const;

  // ---- the room's shared time base ----
  /// Now in the master's ticks: the master's join time plus the time since this device's join.
  int64_t SharedNow(double now) const;
  /// A match started now comes more than 30 s after the first start the room announced.
  bool IsLateStart(double now) const;
};

}  // namespace pool

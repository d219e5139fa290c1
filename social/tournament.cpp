/*
 * Keeps the state of an eight-player knockout bracket and the rules for changing it. Seats are
 * filled by ApplySeat and pair winners by ApplyResult, which also copies the winning profile
 * pointer up the bracket; SetWinner moves only the local player on and leaves the recorded winners
 * alone. IsFull then tells from those winners whether the stage just played is complete.
 * LoadTournament has to run before a new bracket, because an undecided pair is marked by -1 and
 * not by the array's initial zeros.
 */
#include "social/tournament.h"

#include <cmath>

#include "server/global_info.h"

namespace pool {

// Slot 12 is block 4, fed by slots 8 and 9, so only those two can win it.
bool Tournament::ValidResult(int32_t slot, int32_t winning) {
  if (slot < kSeats || slot > kChampionSlot) return false;
  const int32_t block = slot - kSeats;
  return winning == 2 * block || winning == 2 * block + 1;
}

std::pair<int32_t, int32_t> Tournament::StageBlocks(int32_t stagesPlayed) {
  switch (stagesPlayed) {
    case 1: return {0, 4};
    case 2: return {4, 6};
    case 3: return {6, 7};
    default: return {0, 0};
  }
}

std::string Tournament::QuarterFinalRoom(int32_t tier, int32_t joinAttempt) {
  return "TournamentV1_" + std::to_string(tier) + "_" + std::to_string(joinAttempt / ATTEMPTS_PER_ROOM);
}

std::string Tournament::StageRoom(int32_t id) { return "Tournament" + std::to_string(id); }

std::string Tournament::GetMatchRoom() const {
  return "TRoom" + std::to_string(t_id) + "_" + std::to_string(pos < opponentPos ? pos : opponentPos);
}

void Tournament::LoadTournament() {
  winner.fill(-1);
  TournamentMatch = 0;
  userList = {};
  cn = pos = t_id = opponentPos = -1;
  winPos = 0;
  IsMatch = IsLose = MeLost = gameTimeReceived = false;
}

void Tournament::SetWinner(int win, GlobalInfo& info) {
  if (!info.IsTournament()) return;
  const bool won = win == 1;
  // Two finished stages mean the match just ended was the final. A repeated report finds 3 here
  // and counts nothing.
  if (won && TournamentMatch == 2) {
    const int tier = info.bet_index;
    if (tier >= 1 && tier < static_cast<int>(info.tournamentCue.size())) {
      const int32_t cue = info.tournamentCue[static_cast<size_t>(tier)];
      if (cue >= 0 && cue < static_cast<int32_t>(info.cue_List.size()))
        info.cue_List[static_cast<size_t>(cue)].purchase_mode = PURCHASE_MODE::BOUGHT;
    }
    ++info.tournamentWin;
  }
  // Must come before pos moves on: it records the slot held during the match.
  winPos = won ? pos : opponentPos;
  pos = NextSlot(pos);
  ++TournamentMatch;
  IsLose = MeLost = !won;
}

bool Tournament::IsFull() const {
  // True when no block in [from, to) is undecided.
  auto decided = [&](int from, int to) {
    for (int b = from; b < to; ++b)
      if (winner[static_cast<size_t>(b)] == -1) return false;
    return true;
  };
  if (TournamentMatch == 1) return decided(0, 4);
  if (TournamentMatch == 2) return decided(4, 6);
  return false;
}

bool Tournament::ApplyResult(int32_t slot, int32_t winning) {
  if (!ValidResult(slot, winning)) return false;
  const auto block = static_cast<size_t>(slot - kSeats);
  if (winner[block] != -1) return winner[block] == winning;
  winner[block] = winning;
  // A pair can be decided before its winning slot is (a forfeit in the next
  // stage): the profile follows once the feeder is known.
  for (size_t b = 0; b < winner.size(); ++b) {
    auto& slotProfile = userList[b + kSeats];
    if (winner[b] != -1 && !slotProfile) slotProfile = userList[static_cast<size_t>(winner[b])];
  }
  return true;
}

bool Tournament::ApplySeat(int32_t seat, std::shared_ptr<const Profile> profile) {
  if (!IsSeat(seat) || !profile) return false;
  auto& held = userList[static_cast<size_t>(seat)];
  // The same user may sit again, which replaces the stored profile with the newer one.
  if (held && held->user_id != profile->user_id) return false;
  held = std::move(profile);
  if (seat > cn) cn = seat;
  return true;
}

int Tournament::SeatsTaken() const {
  int n = 0;
  for (int s = 0; s < kSeats; ++s) n += userList[static_cast<size_t>(s)] ? 1 : 0;
  return n;
}

bool Tournament::IsSeated(int32_t userId) const {
  for (int s = 0; s < kSeats; ++s)
    if (userList[static_cast<size_t>(s)] && userList[static_cast<size_t>(s)]->user_id == userId) return true;
  return false;
}

int64_t Tournament::SharedNow(double now) const {
  // Only the elapsed time passes through floating point; the large master time stays an exact
  // integer.
  return masterTime + static_cast<int64_t>(std::llround((now - upTime) * kTicksPerSecond));
}

bool Tournament::IsLateStart(double now) const {
  return gameTimeReceived && SharedNow(now) - gameTime > static_cast<int64_t>(kLateStartSeconds * kTicksPerSecond);
}

}  // namespace pool

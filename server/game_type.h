#pragma once

namespace pool {

/// Codes of `GlobalInfo::game_type`: what kind of match or screen is current.
enum class GameType {
  None = -1,            ///< no match chosen (start of the run, and whenever the lobby starts)
  Player1Vs1 = 0,       ///< one against one for a stake; the computer stands in when nobody is found
  Tournament = 1,       ///< a tournament, and each match played inside its bracket
  PlayAsGuest = 2,      ///< against the computer: practice, guest play, the tutorials
  FriendMatch = 3,      ///< against an invited friend
  TournamentChart = 4,  ///< the tournament bracket screen between matches
};

}  // namespace pool

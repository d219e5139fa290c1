/*
 * Checks when the presence heartbeat carries a bracket seat, by running HeartbeatSeat over game
 * types and the lost flag.
 */
#include "app/account_services.h"

#include <gtest/gtest.h>

#include "server/game_type.h"
#include "server/global_info.h"
#include "social/tournament.h"

namespace pool {
namespace {

TEST(HeartbeatSeat, OnlyARunningTournamentMatchNotLostReportsTheSeat) {
  struct Case {
    const char* what;
    GameType game;
    bool lost;
    bool reported;
  } cases[] = {
      {"a tournament match", GameType::Tournament, false, true},
      {"a tournament match counted as lost", GameType::Tournament, true, false},
      {"a match against one player", GameType::Player1Vs1, false, false},
      {"practice", GameType::PlayAsGuest, false, false},
      {"the menus", GameType::None, false, false},
  };
  // Position 3 and id 90 are filled in for each case, so a row without a seat shows that the game
  // type or the lost flag withheld it, not missing data.
  for (const Case& c : cases) {
    GlobalInfo info;
    info.game_type = static_cast<int32_t>(c.game);
    Tournament tournament;
    tournament.pos = 3;
    tournament.t_id = 90;
    tournament.MeLost = c.lost;
    const auto seat = HeartbeatSeat(info, tournament);
    ASSERT_EQ(seat.has_value(), c.reported) << c.what;
    // An absent seat was the expected result here, and reading through it would be undefined.
    if (!seat) continue;
    EXPECT_EQ(seat->pos, 3) << c.what;
    EXPECT_EQ(seat->t_id, 90) << c.what;
  }
}

}  // namespace
}  // namespace pool

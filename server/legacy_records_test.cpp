/*
 * Checks that a slot hands out one player with its starting values, and that the hotel record
 * shifts the cooldown it is given.
 */
#include "server/legacy_records.h"

#include <gtest/gtest.h>

namespace pool::legacy {
namespace {

TEST(LegacyRecords, PlayerIsMadeOnceWithItsTestLogin) {
  GamePlayerSlot slot;
  GamePlayer& player = slot.Instance();
  // Equal addresses show that the second call returns the existing object instead of building
  // another.
  EXPECT_EQ(&player, &slot.Instance());
  EXPECT_EQ(player.gameState, GameState::NoLogin);
  EXPECT_EQ(player.users.username, player.users.password);
  EXPECT_EQ(player.users.username.size(), 4u);
  EXPECT_TRUE(player.itemList.empty());
  EXPECT_EQ(player.users.head, "");
  EXPECT_EQ(player.farm.quantity, 0);
}

TEST(LegacyRecords, HotelCooldownStoresOneSecondMore) {
  Data_Hotel hotel;
  hotel.set_cd_time(4.5);
  EXPECT_DOUBLE_EQ(hotel.get_cd_time(), 5.5);
  EXPECT_EQ(static_cast<int>(GameState::Error), 5);
}

}  // namespace
}  // namespace pool::legacy

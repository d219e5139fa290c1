/*
 * Tests three plain parts of the rewards with GoogleTest: the rule for how many wins earn a free
 * spin, the countdown of a timed gift, and the queue of notices. No engine is built, and the time
 * of a save or a restore is passed in as a number, so no test waits for the clock. The notice
 * tests first queue entries with the Add methods and then call Check, which moves them into
 * ArList.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/log.h"
#include "shop/rewards/free_spin.h"
#include "shop/rewards/notices.h"
#include "shop/rewards/timed_gift.h"

namespace pool {
namespace {

TEST(FreeSpinRule, NeedsAndWinsLeftByLevel) {
  struct Case {
    int level, wins, left;
  } cases[] = {{1, 0, 5}, {10, 4, 1}, {15, 5, 0}, {16, 3, 4}, {20, 8, -1}, {35, 10, -3}};
  // The expected values amount to a need of 5 wins at levels 1, 10 and 15 and of 7 at levels 16,
  // 20 and 35. The result is not held at 0: level 20 with 8 wins gives 7 - 8 = -1.
  for (const Case& c : cases) EXPECT_EQ(FreeSpinRule::WinLeft(c.level, c.wins), c.left) << c.level << "/" << c.wins;
}

TEST(FreeSpinRule, LobbyCheckPassesOnceTheCountReachesOrPassesTheNeed) {
  EXPECT_FALSE(FreeSpinRule::LobbyCheckPasses(10, 4));
  EXPECT_TRUE(FreeSpinRule::LobbyCheckPasses(10, 5));
  EXPECT_FALSE(FreeSpinRule::LobbyCheckPasses(20, 6));
  EXPECT_TRUE(FreeSpinRule::LobbyCheckPasses(20, 7));
  // A count that skipped the need still passes, so the counter is reset.
  EXPECT_TRUE(FreeSpinRule::LobbyCheckPasses(20, 8));
  EXPECT_TRUE(FreeSpinRule::LobbyCheckPasses(35, 10));
  EXPECT_TRUE(FreeSpinRule::LobbyCheckPasses(10, 6));
}

// Microseconds, the unit of the countdown's clock.
constexpr int64_t kSecond = 1000000;
constexpr int64_t kNow = 1798416000LL * kSecond;  // 2026-12-28 00:00 UTC

TEST(GiftCountdown, StoredDateValueIsTicksSinceYearOneWithTheUtcBit) {
  EXPECT_EQ(UtcTicksFromUnixMicros(0), 621355968000000000LL | (int64_t{1} << 62));
  EXPECT_EQ(UnixMicrosFromTicks(UtcTicksFromUnixMicros(kNow)), kNow);
  EXPECT_FALSE(UnixMicrosFromTicks(621355968000000000LL).has_value());  // no UTC mark
}

TEST(GiftCountdown, SurvivesARestartInWallClockTime) {
  GiftCountdown coin(3600);
  coin.timeLeft = 3000;
  // 3000 s left and 1200 s away leave 1800; 4000 s away leave -1000.
  GiftCountdown::Stored s = coin.Save(kNow);
  GiftCountdown later(3600);
  ASSERT_TRUE(later.Restore(s.time, s.remaining, kNow + 1200 * kSecond));
  EXPECT_FLOAT_EQ(later.timeLeft, 1800);
  EXPECT_EQ(GiftTimeText(SplitGiftTime(later.timeLeft)), "30m 0s");
  // Away longer than the wait: claimable, negative until the next save stores 0.
  ASSERT_TRUE(later.Restore(s.time, s.remaining, kNow + 4000 * kSecond));
  EXPECT_TRUE(later.Claimable());
  EXPECT_LT(later.timeLeft, 0);
  EXPECT_EQ(later.Save(kNow).remaining, 0);
}

TEST(GiftCountdown, AClockMovedBackOrAnInflatedValueNeverLengthensTheWait) {
  GiftCountdown cash(86400);
  cash.timeLeft = 600;
  GiftCountdown::Stored s = cash.Save(kNow);
  GiftCountdown back(86400);
  // The clock is 30 days behind the save, so the elapsed time is negative and the sum comes to
  // 2592600 s before the cap at one day.
  ASSERT_TRUE(back.Restore(s.time, s.remaining, kNow - 30 * 86400 * kSecond));
  EXPECT_FLOAT_EQ(back.timeLeft, 86400);
  // The stored value is cut to 86400 before the 100 s are taken off.
  ASSERT_TRUE(back.Restore(s.time, 1e9f, kNow + 100 * kSecond));
  EXPECT_FLOAT_EQ(back.timeLeft, 86300);
}

TEST(GiftCountdown, AnUnreadableTimeLeavesTheCountdownAsItWas) {
  GiftCountdown g(3600);
  g.timeLeft = 42;
  // In turn: nothing to read, no digits, a tail after the digits, no UTC mark, and a number too
  // big for 64 bits.
  for (const char* bad : {"", "abc", "12x", "621355968000000000", "99999999999999999999999"})
    EXPECT_FALSE(g.Restore(bad, 10, kNow)) << bad;
  // The time is good here, so it is the NaN that is refused.
  EXPECT_FALSE(g.Restore(g.Save(kNow).time, std::nanf(""), kNow));
  EXPECT_FLOAT_EQ(g.timeLeft, 42);
}

TEST(GiftCountdown, TicksOnlyWhileWaitingAndTimeTexts) {
  GiftCountdown g(3600);
  EXPECT_TRUE(g.Claimable());  // a first run can claim at once
  g.Tick(1);
  EXPECT_EQ(g.timeLeft, 0);
  g.timeLeft = 1;
  for (int i = 0; i < 51; ++i) g.Tick(0.02f);  // fifty float steps land a hair above 0
  EXPECT_TRUE(g.Claimable());
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{3725, "1h 2m 5s"}, {125, "2m 5s"}, {59.2f, "59s"}, {86400, "0s"}, {1800, "30m 0s"}};
  // A whole day reads "0s" because hours are taken modulo 24.
  for (const Case& c : cases) EXPECT_EQ(GiftTimeText(SplitGiftTime(c.seconds)), c.text) << c.seconds;
}

TEST(NotificationListener, ChecksInOrderWithNamesCrownsAndSharePages) {
  Log log;
  NotificationListener q;
  // As a result reply queues them: trophy, cup, level-up, rank-up.
  q.AddTrophy(6, 500, log);
  q.AddLevelUp(21, 1000, false);
  q.AddRankUp(12, 20, true, log);
  EXPECT_TRUE(q.newNotification);
  q.Check();
  EXPECT_FALSE(q.newNotification);
  ASSERT_EQ(q.ArList.size(), 3u);
  // The order goes by kind and not by queueing: the trophy was added first but comes after the
  // level-up and the rank-up.
  EXPECT_EQ(q.ArList[0].type, Archievment::Type::LevelUp);
  EXPECT_EQ(q.ArList[0].Level, 21);
  EXPECT_EQ(q.ArList[1].type, Archievment::Type::RankUp);
  EXPECT_EQ(q.ArList[1].NotificationText, "Your Rank is Pool Guru");
  EXPECT_TRUE(q.ArList[1].isCashReward);
  EXPECT_EQ(CrownIndex(q.ArList[1].Rank), 1);
  EXPECT_EQ(q.ArList[2].NotificationText, "Won 3 Games in a Row");
  EXPECT_EQ(q.ArList[2].RewardAmount, 500);
  EXPECT_FALSE(q.ArList[2].isCashReward);

  EXPECT_EQ(SharePage(q.ArList[0]), "LevelUpHtml/Level-Up21.html");
  EXPECT_EQ(SharePage(q.ArList[1]), "RankUpHtml/RankUp_12.html");
  EXPECT_EQ(SharePage(q.ArList[2]), "TrophiesHtml/trophy_6.html");
  q.AddCup(2, 5, log);
  q.Check();
  ASSERT_EQ(q.ArList.size(), 4u);  // a second check shows each notice once
  EXPECT_EQ(q.ArList[3].NotificationText, "Won in all Rooms!");
  EXPECT_TRUE(q.ArList[3].isCashReward);
  // The suffix goes between the cup's number and the extension.
  EXPECT_EQ(SharePage(q.ArList[3], "_8"), "GameCupsHtml/Cup_2_8.html");
  q.ClearAll();
  q.Check();
  EXPECT_TRUE(q.ArList.empty());
}

TEST(NotificationListener, IdsOutsideTheTablesAreLoggedAndDropped) {
  Log log;
  std::vector<std::string> lines;
  log.SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  NotificationListener q;
  EXPECT_FALSE(q.AddRankUp(0, 1, false, log));
  EXPECT_FALSE(q.AddRankUp(15, 1, false, log));
  EXPECT_FALSE(q.AddTrophy(17, 1, log));
  EXPECT_FALSE(q.AddTrophy(-3, 1, log));
  EXPECT_FALSE(q.AddCup(3, 1, log));
  EXPECT_TRUE(q.AddRankUp(14, 1, false, log));
  // Five refusals, one line each; rank 14 is the highest accepted and logs nothing.
  EXPECT_EQ(lines.size(), 5u);
  q.Check();
  ASSERT_EQ(q.ArList.size(), 1u);
  EXPECT_EQ(CrownIndex(11), 0);
  EXPECT_EQ(CrownIndex(14), 3);
  EXPECT_EQ(rankupName(7), "Old Hand");
  EXPECT_EQ(trophyName(16), "Pot 2 Legal Balls in a same pocket");
}

}  // namespace
}  // namespace pool

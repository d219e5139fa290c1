/*
 * Checks the wheel, the lamp patterns, the sector file reader and the texts of each wheel type
 * with GoogleTest. The wheel tests build their sectors in memory through WheelOf, which ties
 * value, currency and weight to the index so that a moved or picked sector can be recognised.
 * Random generators have fixed seeds, and the turn is driven by hand in steps of 0.02 s. The file
 * tests need a working directory that holds assets/wheels, and they write one bad file to a
 * temporary directory.
 */
#include "shop/rewards/prize_wheel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include <unistd.h>

#include "core/log.h"

namespace pool {
namespace {

// Builds one sector per weight: values 100, 200, 300 and so on, Coins at even indexes and Cash at
// odd ones, with the angles spread as the file reader spreads them.
FortuneWheel WheelOf(std::vector<int32_t> weights) {
  FortuneWheel w;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    FortuneWheelSector s;
    s.RewardValue = static_cast<int64_t>(100 * (i + 1));
    s.CurrencyType = i % 2 ? "Cash" : "Coins";
    s.Probability = weights[i];
    s.SectorsAngles = 360.0f * static_cast<float>(i) / static_cast<float>(weights.size());
    w.Sectors.push_back(s);
  }
  return w;
}

// A generator whose draws are known: the pick's r goes through a distribution,
// so the test walks every r by checking the bands the pick reports.
TEST(FortuneWheel, WeightedPickFollowsTheBandsOfTheWeights) {
  FortuneWheel w = WheelOf({100, 100, 200});
  std::mt19937 random(7);
  std::map<int, int> picks;
  // The tolerance of 0.015 is six or more standard deviations for 40000 draws, so the checks do
  // not hang on the exact numbers a library's distribution makes of the seed.
  for (int i = 0; i < 40000; ++i) ++picks[w.GetPriorityIndex(random)];
  // Bands 0..99, 100..199, 200..399: a quarter, a quarter, a half.
  EXPECT_NEAR(picks[0] / 40000.0, 0.25, 0.015);
  EXPECT_NEAR(picks[1] / 40000.0, 0.25, 0.015);
  EXPECT_NEAR(picks[2] / 40000.0, 0.50, 0.015);
}

TEST(FortuneWheel, WeightlessWheelsPickTheFirstSectorAndZeroWeightsNeverWin) {
  std::mt19937 random(1);
  EXPECT_EQ(WheelOf({0, 0, 0}).GetPriorityIndex(random), 0);
  EXPECT_EQ(FortuneWheel{}.GetPriorityIndex(random), 0);
  // The total is 10, so draws 0 to 4 give sector 1 and 5 to 9 give sector 3.
  FortuneWheel w = WheelOf({0, 5, 0, 5});
  for (int i = 0; i < 1000; ++i) {
    int p = w.GetPriorityIndex(random);
    EXPECT_TRUE(p == 1 || p == 3) << p;
  }
  // Sixty-four heaviest weights do not overflow the total.
  FortuneWheel heavy = WheelOf(std::vector<int32_t>(64, INT32_MAX));
  for (int i = 0; i < 100; ++i) EXPECT_LT(heavy.GetPriorityIndex(random), 64);
}

TEST(FortuneWheel, ShuffleMovesPrizesButKeepsAnglesAndTwoShufflesDiffer) {
  FortuneWheel w = WheelOf({1, 2, 3, 4, 5, 6, 7, 8});
  const FortuneWheel before = w;
  std::mt19937 random(42);
  w.Shuffle(random);
  FortuneWheel once = w;
  w.Shuffle(random);
  // Multisets ignore the order, so equal ones mean that no prize was lost or doubled.
  std::multiset<std::tuple<int64_t, std::string, int32_t>> a, b;
  bool moved = false, differ = false;
  for (std::size_t i = 0; i < w.Sectors.size(); ++i) {
    EXPECT_EQ(w.Sectors[i].SectorsAngles, before.Sectors[i].SectorsAngles);
    a.insert({before.Sectors[i].RewardValue, before.Sectors[i].CurrencyType, before.Sectors[i].Probability});
    b.insert({w.Sectors[i].RewardValue, w.Sectors[i].CurrencyType, w.Sectors[i].Probability});
    // The prize triple travels together: value 100 * k always has weight k.
    EXPECT_EQ(w.Sectors[i].RewardValue, 100 * w.Sectors[i].Probability);
    moved = moved || once.Sectors[i].RewardValue != before.Sectors[i].RewardValue;
    differ = differ || once.Sectors[i].RewardValue != w.Sectors[i].RewardValue;
  }
  EXPECT_EQ(a, b);
  EXPECT_TRUE(moved);
  EXPECT_TRUE(differ);
  EXPECT_EQ(w.Sectors[0].Label(), std::to_string(w.Sectors[0].RewardValue) + "\n" + w.Sectors[0].CurrencyType);
}

TEST(FortuneWheel, TurnRunsFourSecondsAtConstantSpeedAndEndsOnThePickedAngle) {
  FortuneWheel w = WheelOf({0, 0, 1, 0});  // always sector 2, at 180 degrees
  std::mt19937 random(3);
  ASSERT_TRUE(w.TurnWheel(random));
  EXPECT_FALSE(w.TurnWheel(random));  // one turn at a time
  EXPECT_EQ(w.getProprotyIndex(), 2);
  EXPECT_FLOAT_EQ(w.finalAngle(), -1980.0f);
  int frames = 0;
  bool ended = false;
  while (!ended) {
    // At 0.02 s a frame, 200 frames reach 4 s without passing it, and the end needs a time above 4
    // s.
    ended = w.Advance(0.02f);
    ++frames;
    if (frames == 100) {
      EXPECT_NEAR(w.Rotation(), 990.0f, 0.5f);  // halfway at 2 s
    }
  }
  EXPECT_EQ(frames, 201);  // the frame past 4 s ends it
  EXPECT_FALSE(w.isStarted());
  EXPECT_NEAR(w.Rotation(), 1980.0f, 1e-3);
  // fmod keeps the sign of its first argument, so -1980 leaves -180 and not 180.
  EXPECT_NEAR(w.startAngle(), -180.0f, 1e-3);
  EXPECT_FALSE(w.Advance(0.02f));

  // The next turn starts from the stop modulo 360 and still turns forward.
  FortuneWheel again = w;
  // The copy brings its private start angle of -180 along; just the sectors are replaced.
  again.Sectors = WheelOf({1, 0, 0, 0}).Sectors;  // sector 0, at 0 degrees
  ASSERT_TRUE(again.TurnWheel(random));
  again.Advance(0.02f);
  // One frame is 0.02 / 4 = 0.005 of the way from 180 to 1800, which makes 188.1.
  EXPECT_NEAR(again.Rotation(), 180.0f + (1800.0f - 180.0f) * 0.005f, 0.05f);
  while (!again.Advance(0.02f)) {
  }
  EXPECT_NEAR(again.Rotation(), 1800.0f, 1e-3);
}

TEST(WheelLamps, AlternateAndAllPatterns) {
  // An odd count shows that the pattern goes by index parity: both ends are equal.
  WheelLamps lamps(5);
  lamps.Alternate(true);
  EXPECT_EQ(lamps.lit, (std::vector<bool>{true, false, true, false, true}));
  lamps.Alternate(false);
  EXPECT_EQ(lamps.lit, (std::vector<bool>{false, true, false, true, false}));
  lamps.AllOnOff(true);
  EXPECT_EQ(lamps.lit, std::vector<bool>(5, true));
}

TEST(SectorFile, ReadsGoodFilesAndRefusesBadOnesWhole) {
  // The comment line, the blank line and the trailing comment give no sector, so three remain, at
  // 0, 120 and 240 degrees.
  SectorFile good = ParseSectorFile("# value currency weight\n500 Coins 100\n\n2 Cash 20  # rare\n0 coins 0\n");
  ASSERT_TRUE(good.ok()) << good.error;
  ASSERT_EQ(good.sectors.size(), 3u);
  EXPECT_EQ(good.sectors[1].RewardValue, 2);
  EXPECT_TRUE(good.sectors[1].PaysCash());
  EXPECT_FALSE(good.sectors[2].PaysCash());  // "coins", and any case but "Cash", pays coins
  EXPECT_FLOAT_EQ(good.sectors[2].SectorsAngles, 240.0f);
  // Both numbers at their upper bound are still taken, and the value passes through CreditAmount
  // unchanged.
  EXPECT_EQ(ParseSectorFile("2147483647 Coins 2147483647\n").sectors.at(0).CreditAmount(), INT32_MAX);

  struct Case {
    const char* text;
    const char* why;
  } bad[] = {
      {"", "no sectors"},
      {"# only a comment\n", "no sectors"},
      {"-1 Coins 10\n", "value"},
      {"2147483648 Coins 10\n", "value"},
      {"10 Coins -1\n", "weight"},
      {"10 Coins 2147483648\n", "weight"},
      {"10 Coins\n", "want"},
      {"10 Coins 5 extra\n", "want"},
      {"ten Coins 5\n", "value"},
      {"10 Coins 5x\n", "weight"},
      {"100 Coins 1\n100 Coins -4\n", "line 2"},
  };
  for (const Case& c : bad) {
    SectorFile f = ParseSectorFile(c.text);
    EXPECT_FALSE(f.ok()) << c.text;
    EXPECT_TRUE(f.sectors.empty()) << c.text;
    EXPECT_NE(f.error.find(c.why), std::string::npos) << c.text << " -> " << f.error;
  }
  std::string many;
  for (int i = 0; i < 65; ++i) many += "1 Coins 1\n";
  EXPECT_FALSE(ParseSectorFile(many).ok());
}

TEST(SectorFile, TheShippedWheelsLoadAndABadFileIsLoggedAndRefused) {
  Log log;
  std::vector<std::string> lines;
  // The sink collects what is logged, so lines must still be empty once the four shipped files
  // have loaded.
  log.SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  for (WheelType t : {WheelType::Free, WheelType::Gold, WheelType::Platinum, WheelType::Dimond}) {
    auto sectors = LoadSectorFile("assets/wheels/" + std::string(WheelFileName(t)), log);
    EXPECT_GE(sectors.size(), 8u) << WheelFileName(t);
  }
  EXPECT_TRUE(lines.empty());
  // The process id keeps test runs side by side out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("wheel_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the load.
  std::ofstream(dir / "bad.txt") << "100 Coins 1\n-5 Cash 1\n";
  EXPECT_TRUE(LoadSectorFile((dir / "bad.txt").string(), log).empty());
  EXPECT_TRUE(LoadSectorFile((dir / "missing.txt").string(), log).empty());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("refused, line 2"), std::string::npos) << lines[0];
  std::filesystem::remove_all(dir);
}

TEST(WheelType, ProductsAndOfferTexts) {
  EXPECT_EQ(WheelProduct(WheelType::Free), "");
  EXPECT_EQ(WheelProduct(WheelType::Gold), "golden_spin");
  EXPECT_EQ(WheelProduct(WheelType::Platinum), "platinum_spin");
  EXPECT_EQ(WheelProduct(WheelType::Dimond), "diamond_spin");
  EXPECT_EQ(WheelOfferAmount(WheelType::Dimond), "10 000 000");
  EXPECT_EQ(WheelOfferAmount(WheelType::Gold), "1 000 000");
}

}  // namespace
}  // namespace pool

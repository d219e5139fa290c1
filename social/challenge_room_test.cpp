// The challenge room name: written by the challenger, read by the friend's
// lobby. Free texts with "_" keep the fields in place; a name that does not
// read is refused whole.

#include <gtest/gtest.h>

#include "social/challenge_room.h"

namespace pool {
namespace {

// The values differ from the struct's defaults except for two flags left false, so a field lost in
// the round trip shows up in the comparison.
Challenge Sample() {
  Challenge c;
  c.friendUser_Id = "4021";
  c.level = 17;
  c.avatar = "7";
  c.nickname = "Mara";
  c.gameMode = 1;
  c.cityName = "Paris";
  c.betIndex = 2;
  c.mBetAmount = 100;
  c.mPrizeAmount = 190;
  c.mRules = "Nine ball";
  c.mCall9Ball = true;
  c.showGuideLine = true;
  return c;
}

// The literal pins the order and spelling of the fields, which a round trip alone would miss if
// writer and reader changed together.
TEST(ChallengeRoom, ABuiltInAvatarGivesFourteenFieldsAfterThePrefix) {
  const std::string name = ChallengeRoomName(Sample());
  EXPECT_EQ(name, "Challenge4021_17_7_Mara_NINEBALLPOOL_Paris_2_100_190_Nine ball_False_False_True_True");
  auto c = ReadChallengeRoom(name);
  ASSERT_TRUE(c);
  EXPECT_EQ(*c, Sample());
  EXPECT_EQ(ChallengedUserId(name), "4021");
}

// The name splits into 15 pieces before the picture's two are joined. The nickname sits right
// behind them and the guide flag comes last, so both would show a shift.
TEST(ChallengeRoom, AnUploadedPictureNameKeepsItsOwnSeparator) {
  Challenge s = Sample();
  s.avatar = "avatar_5521";
  const std::string name = ChallengeRoomName(s);
  EXPECT_NE(name.find("_avatar_5521_Mara_"), std::string::npos) << name;
  auto c = ReadChallengeRoom(name);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->avatar, "avatar_5521");
  EXPECT_EQ(c->nickname, "Mara");
  EXPECT_TRUE(c->showGuideLine);
}

TEST(ChallengeRoom, UnderscoresAndPercentsInTheFreeTextsAreEscaped) {
  Challenge s = Sample();
  s.nickname = "big_cue_99%";
  s.cityName = "New_York";
  // Already looks like an escape: it is written as "Call%5Fall %255F" and must come back as typed,
  // not with "%5F" turned into "_".
  s.mRules = "Call_all %5F";
  const std::string name = ChallengeRoomName(s);
  EXPECT_NE(name.find("big%5Fcue%5F99%25"), std::string::npos) << name;
  auto c = ReadChallengeRoom(name);
  ASSERT_TRUE(c) << name;
  EXPECT_EQ(*c, s);
  // A "Challenge" inside a nickname is not the prefix and stays.
  s.nickname = "ChallengeKing";
  c = ReadChallengeRoom(ChallengeRoomName(s));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->nickname, "ChallengeKing");
}

TEST(ChallengeRoom, ANameThatDoesNotReadIsRefusedWhole) {
  const std::string good = ChallengeRoomName(Sample());
  // Replaces the first match only, so the patterns include neighbouring separators to hit the
  // intended field. A pattern that is absent makes replace throw, so a case cannot silently test
  // the unchanged name.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string n = good;
    n.replace(n.find(from), from.size(), to);
    return n;
  };
  // Each case spoils one part of a name that otherwise reads. The stray field gives 15 pieces and
  // the missing one 13, so both fail the count. The negative fee parses as a number and falls to
  // the range check, while the 20-digit fee overflows int64_t. "%41" is refused because only the
  // two codes the writer emits are decoded.
  const struct {
    const char* what;
    std::string name;
  } cases[] = {
      {"another prefix", "Challeng" + good.substr(9)},
      {"a stray field", with("_Paris_", "_Par_is_")},
      {"a field missing", with("_Paris_", "_")},
      {"a friend id that is not digits", with("4021_", "40x1_")},
      {"a signed friend id", with("4021_", "-4021_")},
      {"a level that is not a number", with("_17_", "_1.7_")},
      {"a mode of another name", with("NINEBALLPOOL", "SNOOKER")},
      {"tier 0", with("_2_100_", "_0_100_")},
      {"tier 19", with("_2_100_", "_19_100_")},
      {"a negative fee", with("_100_190_", "_-100_190_")},
      {"a fee past 64 bits", with("_100_190_", "_99999999999999999999_190_")},
      {"a fee with a blank", with("_100_190_", "_ 100_190_")},
      {"a flag of another spelling", with("_True_True", "_true_True")},
      {"a broken escape", with("_Mara_", "_Ma%2_")},
      {"an unknown escape", with("_Mara_", "_Ma%41_")},
      {"an avatar outside the catalogue", with("_7_Mara", "_99_Mara")},
      {"an avatar that names a path", with("_7_Mara", "_avatar_..%2F1_Mara")},
      {"nothing after the prefix", "Challenge"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a reason left by an earlier case cannot satisfy the check
    // for this one.
    std::string why;
    EXPECT_FALSE(ReadChallengeRoom(c.name, &why)) << c.what << ": " << c.name;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
}  // namespace pool

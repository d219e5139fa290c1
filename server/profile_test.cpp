/*
 * Checks a profile's defaults, its field copying, the wire form of the table look and the made-up
 * computer opponents. The opponent tests build a GlobalInfo with InfoWithCues and call Init on the
 * templates before drawing from them. Draws use fixed seeds, and where a full set is expected they
 * repeat often enough to reach every member, so a missing value fails as surely as a stray one.
 */
#include "server/profile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "rules/data/user_data.h"
#include "server/global_info.h"

namespace pool {
namespace {

using Bytes = std::vector<uint8_t>;

// Not everything starts at zero: -1 marks the standard cue and frame and the absent pattern, while
// the standard cloth is 1. A zeroed table look would therefore not count as the default.
TEST(Profile, NewProfileHasItsDefaults) {
  const Profile p;
  EXPECT_EQ(p.user_id, 0);
  EXPECT_EQ(p.user_extid, 0u);
  EXPECT_EQ(p.Nickname, "");
  EXPECT_EQ(p.avatar, "1");
  EXPECT_EQ(p.avatar_type, "i");
  EXPECT_EQ(p.avatar_chksum, "");
  EXPECT_EQ(p.level, 0);
  EXPECT_EQ(p.point, 0);
  EXPECT_EQ(p.maxPoint, 0);
  EXPECT_EQ(p.rank, 0);
  EXPECT_EQ(p.cue_id, -1);
  EXPECT_EQ(p.remember_me, 0);
  EXPECT_EQ(p.type, static_cast<int>(Profile::ProfileType::Internal));
  EXPECT_EQ(p.table, Profile::TableInfo(1, -1, -1));
  EXPECT_FALSE(p.ai);
  EXPECT_FALSE(p.FreeSpin || p.GoldSpin || p.PlatinumSpin || p.DimondSpin);
  EXPECT_TRUE(p.IsTableParamsDefault());
}

// Positions matter, as rank indexes rank_list and GetName draws by index range. An entry added or
// dropped in the middle would shift the later ones checked here.
TEST(Profile, StaticTablesHoldTheirEntries) {
  EXPECT_EQ(Profile::rank_list[0], "");
  EXPECT_EQ(Profile::rank_list[1], "Newbie");
  EXPECT_EQ(Profile::rank_list[7], "Old Hand");
  EXPECT_EQ(Profile::rank_list[14], "Pool Legend");
  EXPECT_EQ(Profile::name_list[0], "Malachi");
  EXPECT_EQ(Profile::name_list[5], "DIOKLES");
  EXPECT_EQ(Profile::name_list[22], "CaliXte");
  EXPECT_EQ(Profile::name_list[40], "Graciana");
  EXPECT_EQ(Profile::tournament_cues, (std::array<int, 8>{2, 7, 19, 26, 35, 41, 45, 47}));
}

// The flags run colour, pattern, frame, but TableInfo runs colour, frame, pattern: {1, -1, 2} is
// pattern 2 on the standard frame. Frame 0 is a real frame, not the standard one.
struct LookCase { const char* what; Profile::TableInfo look; bool color, pattern, frame; };

TEST(Profile, StandardLookPredicates) {
  const LookCase cases[] = {
      {"standard", {1, -1, -1}, true, true, true},
      {"bought colour", {3, -1, -1}, false, true, true},
      {"pattern", {1, -1, 2}, true, false, true},
      {"frame", {1, 0, -1}, true, true, false},
  };
  for (const LookCase& c : cases) {
    Profile p;
    p.table = c.look;
    EXPECT_EQ(p.IsStandartColor(), c.color) << c.what;
    EXPECT_EQ(p.IsStandartPattern(), c.pattern) << c.what;
    EXPECT_EQ(p.IsStandartFrame(), c.frame) << c.what;
    EXPECT_EQ(p.IsTableParamsDefault(), c.color && c.pattern && c.frame) << c.what;
  }
}

TEST(Profile, SetProfileCopiesTheShownFieldsOnly) {
  Profile source;
  source.Nickname = "Ann";
  source.avatar = "avatar_7";
  source.avatar_type = "c";
  source.avatar_chksum = "abc=";
  source.level = 9;
  source.point = 120;
  source.maxPoint = 999;
  source.user_id = 77;
  source.user_extid = 5555;
  source.rank = 4;
  source.cue_id = 12;
  source.type = 2;
  source.table = {3, 4, 5};

  // The three fields that must survive get values unlike both the source's and the defaults, so
  // copying and resetting would each be noticed: maxPoint is 10 here, 999 in the source and 0 by
  // default.
  Profile target;
  target.maxPoint = 10;
  target.user_extid = 42;
  target.table = {2, -1, 6};
  target.SetProfile(source);

  EXPECT_EQ(target.Nickname, "Ann");
  EXPECT_EQ(target.avatar, "avatar_7");
  EXPECT_EQ(target.avatar_type, "c");
  EXPECT_EQ(target.avatar_chksum, "abc=");
  EXPECT_EQ(target.level, 9);
  EXPECT_EQ(target.point, 120);
  EXPECT_EQ(target.user_id, 77);
  EXPECT_EQ(target.rank, 4);
  EXPECT_EQ(target.cue_id, 12);
  EXPECT_EQ(target.type, 2);
  EXPECT_EQ(target.maxPoint, 10);
  EXPECT_EQ(target.user_extid, 42u);
  EXPECT_EQ(target.table, Profile::TableInfo(2, -1, 6));
}

// ---------------------------------------------------------------------------
// Table look wire form

struct WireCase { const char* what; Profile::TableInfo look; Bytes bytes; };

// 0x01020304 shows the byte order as 1, 2, 3, 4. The negative ids, -1 as four 0xFF bytes and
// INT32_MIN as 0x80 0 0 0, show that the sign survives the trip through unsigned both ways.
TEST(TableInfoWire, TwelveBigEndianBytes) {
  const WireCase cases[] = {
      {"colour 3, no frame, pattern 2", {3, -1, 2}, {0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}},
      {"standard look", {}, {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"large ids", {0x01020304, 0x7FFFFFFF, INT32_MIN}, {1, 2, 3, 4, 0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}},
  };
  Log log;
  for (const WireCase& c : cases) {
    // A new stream for each row: Serialize appends, and Deserialize would refuse the 24 bytes of
    // two looks.
    Bytes stream;
    EXPECT_EQ(Profile::TableInfo::Serialize(stream, c.look), 12) << c.what;
    EXPECT_EQ(stream, c.bytes) << c.what;
    const auto back = Profile::TableInfo::Deserialize(stream, log);
    ASSERT_TRUE(back.has_value()) << c.what;
    EXPECT_EQ(*back, c.look) << c.what;
  }
  EXPECT_EQ(Profile::TableInfo::kTypeCode, 84);
}

TEST(TableInfoWire, SerializeAppendsToTheStream) {
  Bytes stream = {0xAA};
  Profile::TableInfo::Serialize(stream, {3, -1, 2});
  ASSERT_EQ(stream.size(), 13u);
  EXPECT_EQ(stream[0], 0xAA);
  // After the 0xAA byte the colour takes indexes 1 to 4, high byte first, so its 3 lands at index
  // 4.
  EXPECT_EQ(stream[4], 3);
}

TEST(TableInfoWire, AnyOtherLengthIsRefusedWithALogLine) {
  std::vector<std::string> lines;
  Log log;
  log.SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  // The sizes include one byte short, one byte over and two whole looks; even the last is refused
  // rather than read as its first 12 bytes.
  for (size_t size : {0u, 4u, 11u, 13u, 24u}) {
    // Parentheses ask for size zero bytes; braces would list two elements.
    const Bytes stream(size, 0);
    EXPECT_FALSE(Profile::TableInfo::Deserialize(stream, log).has_value()) << size;
  }
  EXPECT_EQ(lines.size(), 5u);
}

// ---------------------------------------------------------------------------
// Computer opponents

TEST(ComputerOpponent, NameDrawsKeepToTheirHalves) {
  std::mt19937 random(7);
  std::set<std::string> low, high;
  for (int i = 0; i < 2000; ++i) {
    // 23 and 24 lie on either side of the split in GetName, which tests for avatars above 23.
    low.insert(Profile::GetName(23, random));
    high.insert(Profile::GetName(24, random));
  }
  std::set<std::string> expectLow, expectHigh;
  // The upper bounds in GetName are exclusive, so the halves are 0 to 23 and 25 to 39. Names 24
  // and 40 are in the table but are never drawn.
  for (int i = 0; i < 24; ++i) expectLow.insert(std::string(Profile::name_list[i]));
  for (int i = 25; i < 40; ++i) expectHigh.insert(std::string(Profile::name_list[i]));
  EXPECT_EQ(low, expectLow);
  EXPECT_EQ(high, expectHigh);
}

// Sets just what LoadMainProfileInfoFromID reads. The cues stay default-made because only their
// number matters.
GlobalInfo InfoWithCues(size_t cues, int aiMin, int aiMax) {
  GlobalInfo info;
  info.cue_List.resize(cues);
  info.aiMinId = aiMin;
  info.aiMaxId = aiMax;
  return info;
}

TEST(ComputerOpponent, DrawnProfileFollowsItsRanges) {
  UserData templates;
  templates.Init();
  const GlobalInfo info = InfoWithCues(50, 100, 140);
  std::mt19937 random(11);
  std::set<int> cues;
  for (int i = 0; i < 3000; ++i) {
    Profile p;
    // Leftovers from an earlier use of the profile; the load must reset the look and clear the
    // checksum.
    p.table = {5, 6, 7};
    p.avatar_chksum = "old";
    ASSERT_TRUE(p.LoadMainProfileInfoFromID(info, templates, random));
    ASSERT_GE(p.user_id, 100);
    // Upper ends are exclusive throughout: ids stop at 139, avatars at 37.
    ASSERT_LT(p.user_id, 140);
    ASSERT_GE(p.user_extid, 1u);
    ASSERT_LT(p.user_extid, 268435455u);
    const int avatar = std::stoi(p.avatar);
    ASSERT_GE(avatar, 0);
    ASSERT_LT(avatar, 38);
    EXPECT_EQ(p.avatar_type, "i");
    EXPECT_EQ(p.avatar_chksum, "");
    const User& t = templates.ForId(p.user_id);
    EXPECT_EQ(p.level, t.level);
    EXPECT_EQ(p.rank, t.rank);
    EXPECT_EQ(p.point, t.point);
    EXPECT_EQ(p.maxPoint, t.maxPoint);
    EXPECT_EQ(p.table, Profile::TableInfo());
    cues.insert(p.cue_id);
  }
  for (int prize : Profile::tournament_cues) EXPECT_EQ(cues.count(prize), 0u) << prize;
  EXPECT_EQ(cues.count(49), 0u) << "the last cue of the catalogue";
  // With 50 cues the draw covers 0 to 48; taking out the 8 prizes, all of them below 49, leaves
  // 41.
  EXPECT_EQ(cues.size(), 49u - 8u) << "every other cue is drawn";
}

TEST(ComputerOpponent, EmptyIdRangeGivesItsLowerEnd) {
  UserData templates;
  templates.Init();
  // With both ends 0, RandomRange returns the lower end without drawing, as
  // uniform_int_distribution requires its lower bound not to exceed its upper. The level then
  // comes from the template for id 0.
  const GlobalInfo info = InfoWithCues(50, 0, 0);
  std::mt19937 random(3);
  for (int i = 0; i < 20; ++i) {
    Profile p;
    p.LoadMainProfileInfoFromID(info, templates, random);
    EXPECT_EQ(p.user_id, 0);
    EXPECT_EQ(p.level, 14);
  }
}

struct CueDrawCase { const char* what; size_t cues; int expected; };

// The draw runs over n below size - 1: nothing for 0 or 1 cues, and only n = 0, which is no prize,
// for 2.
TEST(ComputerOpponent, CueDrawEndsWithTheStandardCueWhenNoneIsEligible) {
  // The draw excludes the last cue, so these catalogues leave nothing to draw
  // from; redrawing until an eligible cue came up would never end.
  const CueDrawCase cases[] = {
      {"empty catalogue", 0, -1},
      {"one cue", 1, -1},
      {"two cues: only cue 0 can be drawn", 2, 0},
  };
  UserData templates;
  templates.Init();
  std::mt19937 random(5);
  for (const CueDrawCase& c : cases) {
    // The id range [1, 2) holds only id 1, so the cue count is the one input that differs between
    // rows.
    const GlobalInfo info = InfoWithCues(c.cues, 1, 2);
    for (int i = 0; i < 10; ++i) {
      Profile p;
      p.LoadMainProfileInfoFromID(info, templates, random);
      EXPECT_EQ(p.cue_id, c.expected) << c.what;
    }
  }
}

TEST(Profile, SpinInfoTakesOnlyOnesAndLogsTheNumbers) {
  std::vector<std::string> lines;
  Log log;
  // SetSpinInfo logs at Debug level, so that level is switched on to let its line reach the sink.
  log.SetLevel(LogLevel::Debug);
  log.SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  Profile p;
  // Set beforehand to show that a 0 clears a flag instead of leaving it as it was.
  p.GoldSpin = true;
  p.SetSpinInfo(1, 0, 2, 1, log);
  EXPECT_TRUE(p.FreeSpin);
  EXPECT_FALSE(p.GoldSpin);
  // Only exactly 1 grants a spin, so 2 counts as no.
  EXPECT_FALSE(p.PlatinumSpin);
  EXPECT_TRUE(p.DimondSpin);
  ASSERT_EQ(lines.size(), 1u);
  // The numbers are logged as received, so the 2 still shows there although the flag is false.
  EXPECT_NE(lines[0].find("1 0 2 1"), std::string::npos);
}

}  // namespace
}  // namespace pool

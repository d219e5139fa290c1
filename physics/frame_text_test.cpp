/*
 * Checks the frame text from single numbers up to whole packets. Most tests rack a frame from a
 * seeded context, write it, read it back through FromPacket and compare both the balls and the
 * rewritten text. Two tests repeat this under a locale with a decimal comma, and the last one
 * feeds malformed texts and expects the target frame to stay as it was.
 */
#include "physics/frame_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>
#include <cmath>
#include <string>

#include "physics/physics_context.h"

namespace pool {
namespace {

// Covers both edges of the exponent form: 0.0001 stays plain while 0.00001 becomes "1E-05", and
// 1234567 fits in seven digits while 12345678 is rounded to "1.234568E+07".
TEST(FrameText, NumberForms) {
  struct Case { float value; const char* text; };
  const Case cases[] = {
      {0, "0"},
      {-0.0f, "0"},
      {1, "1"},
      {-8.628126f, "-8.628126"},
      {0.5251675f, "0.5251675"},
      {12.3175335f, "12.31753"},
      {285, "285"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {-1.5e-7f, "-1.5E-07"},
      {1234567, "1234567"},
      {12345678, "1.234568E+07"},
      {100000, "100000"},
      {1e20f, "1E+20"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFrameNumber(c.value), c.text) << c.value;
}

TEST(FrameText, RackedTableWrittenAndReadBack) {
  PhysicsContext ctx(TableSetup::EightBall(), 3);
  Frame f(ctx, true);
  f.Balls[4].v = {1.5f, 0, -2.25f};
  f.Balls[4].w = {0.125f, 3, -7};
  // The text has no field for in_game, so this ball is expected to come back in play.
  f.Balls[6].in_game = false;
  std::string text = f.GetString();
  EXPECT_EQ(text.back(), ')') << "sixteen balls end without a star";
  // Ball 0 shows the field order: r is -8.628126,0,0, then rp is 285,100,260, then v and w are
  // zero.
  EXPECT_EQ(text.substr(0, 41), "(-8.628126,0,0,285,100,260,0,0,0,0,0,0)*(");

  std::optional<Frame> back = Frame::FromPacket(ctx, text);
  ASSERT_TRUE(back);
  for (int i = 0; i < 16; ++i) {
    const Ball &a = f.Balls[i], &b = back->Balls[i];
    for (auto [x, y] : {std::pair{a.r, b.r}, {a.v, b.v}, {a.w, b.w}, {a.rp, b.rp}}) {
      // Seven significant digits round a value by at most about 5e-7 of its size, so a relative
      // 1e-6 is enough. A zero must come back exactly.
      EXPECT_NEAR(x.x, y.x, std::fabs(x.x) * 1e-6f) << i;
      EXPECT_NEAR(x.y, y.y, std::fabs(x.y) * 1e-6f) << i;
      EXPECT_NEAR(x.z, y.z, std::fabs(x.z) * 1e-6f) << i;
    }
    EXPECT_TRUE(b.in_game) << "every ball read is in play";
    EXPECT_EQ(b.nr, i);
  }
  EXPECT_EQ(back->GetString(), text) << "writing what was read gives the same text";
  EXPECT_FALSE(back->is_playing);
}

// Here the ball count stays below sixteen, so each group is followed by a star. Reading has to
// cope with the empty part after the last one.
TEST(FrameText, NineAndOneBallTextsEndWithAStar) {
  for (TableSetup s : {TableSetup::NineBall(), TableSetup::OneBall()}) {
    PhysicsContext ctx(s, 8);
    Frame f(ctx, true);
    std::string text = f.GetString();
    EXPECT_EQ(text.back(), '*');
    std::optional<Frame> back = Frame::FromPacket(ctx, text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetString(), text);
  }
}

TEST(FrameText, DeltaFormWritesRestingBallsEmpty) {
  PhysicsContext ctx(TableSetup::NineBall(), 8);
  Frame prev(ctx, true);
  Frame cur = prev;
  // Only the cue ball differs from prev, so it alone is written in full and the others become
  // "()".
  cur.Balls[0].r = {-5, 0, 1};
  cur.Balls[0].v = {10, 0, 0};
  std::string text = cur.GetString(prev);
  EXPECT_EQ(text.substr(0, 1), "(");
  EXPECT_NE(text.find(")*()*()*"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 3), "()*");
  std::optional<Frame> back = Frame::FromPacket(ctx, text, prev);
  ASSERT_TRUE(back);
  // Exact comparison works because -5, 0 and 1 survive the text unchanged and the other balls are
  // copied from prev, not parsed.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(back->Balls[i].r, cur.Balls[i].r) << i;
  EXPECT_EQ(Packet(cur, prev).m_packet, text);
  EXPECT_EQ(Packet(cur).m_packet, cur.GetString());
  EXPECT_EQ(Packet::FrameNum, 30);
}

TEST(FrameText, CommaDecimalLocaleGivesTheSameText) {
  PhysicsContext ctx(TableSetup::EightBall(), 3);
  Frame f(ctx, true);
  std::string before = f.GetString();
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied into a string because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  std::string saved = old ? old : "C";
  bool switched = false;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "ru_RU.UTF-8"})
    if (std::setlocale(LC_ALL, name)) {
      switched = true;
      break;
    }
  std::string during = f.GetString();
  std::optional<Frame> back = Frame::FromPacket(ctx, during);
  // Restored before the checks, since a failing ASSERT leaves the test at once and would let the
  // locale leak into later tests.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(during, before);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetString(), before);
  if (!switched) GTEST_LOG_(INFO) << "no comma-decimal locale installed; checked in the C locale only";
}

// A C++ locale that writes decimals with a comma, installed globally.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(FrameText, CommaDecimalGlobalCppLocaleGivesTheSameText) {
  PhysicsContext ctx(TableSetup::NineBall(), 4);
  Frame f(ctx, true);
  std::string before = f.GetString();
  // The locale takes ownership of the facet and deletes it, so there is no matching delete.
  std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // A stream picks up the global locale when it is constructed, so the probe has to be created
  // after the switch.
  std::ostringstream probe;
  probe << 0.5;
  std::string during = f.GetString();
  std::optional<Frame> back = Frame::FromPacket(ctx, during);
  std::locale::global(old);
  EXPECT_EQ(probe.str(), "0,5") << "the locale is in force";
  EXPECT_EQ(during, before);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetString(), before);
}

TEST(FrameText, BadTextsAreRefusedWhole) {
  PhysicsContext ctx(TableSetup::OneBall(), 2);
  Frame good(ctx, true);
  const std::string ok = good.GetString();
  // Padded with well-formed groups, which would be ignored as extra parts, so only the size limit
  // can refuse this text.
  std::string tooLong = ok;
  while (tooLong.size() <= kMaxFrameTextBytes) tooLong += "(0,0,0,0,0,0,0,0,0,0,0,0)*";
  struct Case { const char* what; std::string text; };
  // A one-ball table has two balls, counting the cue ball. "one ball missing" still splits into
  // two parts because of its star, and fails on the empty second one. In "absurd value" and
  // "trailing junk" the first group is valid, which shows that it is not applied before the second
  // is checked.
  const Case cases[] = {
      {"empty", ""},
      {"one ball missing", "(1,0,0,0,0,0,0,0,0,0,0,0)*"},
      {"eleven numbers", "(1,0,0,0,0,0,0,0,0,0,0)*(1,0,0,0,0,0,0,0,0,0,0,0)*"},
      {"thirteen numbers", "(1,0,0,0,0,0,0,0,0,0,0,0,0)*(1,0,0,0,0,0,0,0,0,0,0,0)*"},
      {"not a number", "(1,0,0,0,0,0,0,0,0,0,0,x)*(1,0,0,0,0,0,0,0,0,0,0,0)*"},
      {"comma decimal", "(1,5,0,0,0,0,0,0,0,0,0,0)*(1,0,0,0,0,0,0,0,0,0,0,0,0)*"},
      {"NaN", "(nan,0,0,0,0,0,0,0,0,0,0,0)*(1,0,0,0,0,0,0,0,0,0,0,0)*"},
      {"infinity", "(1,0,0,0,0,0,inf,0,0,0,0,0)*(1,0,0,0,0,0,0,0,0,0,0,0)*"},
      {"absurd value", "(1,0,0,0,0,0,0,0,0,0,0,0)*(1,0,0,0,0,0,0,0,0,0,0,20000)*"},
      {"trailing junk", "(1,0,0,0,0,0,0,0,0,0,0,0)*(1,0,0,0,0,0,0,0,0,0,0,0 )*"},
      {"empty number", "(1,,0,0,0,0,0,0,0,0,0,0)*(1,0,0,0,0,0,0,0,0,0,0,0)*"},
      {"over 8 KB", tooLong},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Frame::FromPacket(ctx, c.text)) << c.what;
    Frame f = good;
    EXPECT_FALSE(f.SetFrame(c.text)) << c.what;
    EXPECT_EQ(f.GetString(), ok) << "nothing half-applied: " << c.what;
  }
  // -1E+04 sits exactly on the limit, which is inclusive.
  EXPECT_TRUE(Frame::FromPacket(ctx, "(1,0,0,0,0,0,0,0,0,0,0,-1E+04)*(1.5E-05,0,0,0,0,0,0,0,0,0,0,0)*extra*"))
      << "the largest allowed value, exponent form, parts beyond the balls ignored";
  EXPECT_FALSE(Frame::FromPacket(ctx, "()*()*")) << "no previous frame to copy from";
}

}  // namespace
}  // namespace pool

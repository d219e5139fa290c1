/*
 * Checks the id range chosen for a level on both sides of each band's edge, and that levels below
 * the first band change nothing.
 */
#include "server/ai_id_range.h"

#include <gtest/gtest.h>

#include "server/global_info.h"

namespace pool {
namespace {

TEST(AiIdRange, ByLevel) {
  struct Case { int32_t level, minId, maxId; };
  const Case cases[] = {
      {200, 569, 610}, {89, 569, 610}, {88, 450, 568}, {64, 450, 568}, {63, 400, 516}, {43, 400, 516},
      {42, 300, 399},  {34, 300, 399}, {33, 971, 999}, {30, 971, 999}, {26, 971, 999}, {25, 881, 970},
      {19, 881, 970},  {18, 801, 880}, {13, 801, 880}, {12, 711, 800}, {6, 711, 800},  {5, 611, 710},
      {1, 611, 710},
  };
  for (const Case& c : cases) {
    GlobalInfo info;
    info.myProfile.level = c.level;
    GetAiPlayerIdBasedOnLevel(info);
    EXPECT_EQ(info.aiMinId, c.minId) << "level " << c.level;
    EXPECT_EQ(info.aiMaxId, c.maxId) << "level " << c.level;
  }
}

TEST(AiIdRange, LevelZeroOrLessKeepsTheRange) {
  for (int32_t level : {0, -3}) {
    GlobalInfo info;
    // 12 and 34 are no band's bounds, so a write by the function would show; the lowest band
    // starts at level 1, which 0 and -3 do not reach.
    info.aiMinId = 12;
    info.aiMaxId = 34;
    info.myProfile.level = level;
    GetAiPlayerIdBasedOnLevel(info);
    EXPECT_EQ(info.aiMinId, 12);
    EXPECT_EQ(info.aiMaxId, 34);
  }
}

}  // namespace
}  // namespace pool

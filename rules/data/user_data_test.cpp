/*
 * Checks which template positive, negative and longer ids select, and what a lookup gives before
 * Init.
 */
#include "rules/data/user_data.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

struct TemplateCase { long long id; int level, rank, point, maxPoint; };

// 1234 and -14 both reduce to index 4, so their rows expect the same values.
const TemplateCase kTemplates[] = {
    {0, 14, 3, 800, 2900},        {1, 24, 4, 3200, 4900},      {2, 30, 5, 4000, 6100},
    {3, 38, 6, 2500, 7700},       {1234, 51, 7, 6800, 10300},  {5, 62, 8, 5200, 12500},
    {6, 70, 9, 9800, 14100},      {17, 86, 10, 5900, 17300},   {8, 92, 11, 12100, 18500},
    {9, 101, 11, 15900, 20300},   {-3, 38, 6, 2500, 7700},     {-14, 51, 7, 6800, 10300},
};

TEST(UserTemplates, IdModuloTenPicksTheTemplate) {
  UserData data;
  data.Init();
  for (const TemplateCase& c : kTemplates) {
    const User& user = data.ForId(c.id);
    EXPECT_EQ(user.level, c.level) << c.id;
    EXPECT_EQ(user.rank, c.rank) << c.id;
    EXPECT_EQ(user.point, c.point) << c.id;
    EXPECT_EQ(user.maxPoint, c.maxPoint) << c.id;
  }
}

// A lookup without Init does not fail; it returns a template whose fields are still zero.
TEST(UserTemplates, EmptyUntilInit) {
  const UserData data;
  EXPECT_EQ(data.ForId(4).level, 0);
}

}  // namespace
}  // namespace pool

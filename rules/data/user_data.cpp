/*
 * Fills ten ranking templates from a fixed table and looks one up by the last decimal digit of an
 * id.
 */
#include "rules/data/user_data.h"

#include <cstddef>

namespace pool {

void UserData::Init() {
  struct Row { int level, rank, point, maxPoint; };
  static constexpr Row kRows[10] = {
      {14, 3, 800, 2900},   {24, 4, 3200, 4900},  {30, 5, 4000, 6100},   {38, 6, 2500, 7700},
      {51, 7, 6800, 10300}, {62, 8, 5200, 12500}, {70, 9, 9800, 14100},  {86, 10, 5900, 17300},
      {92, 11, 12100, 18500}, {101, 11, 15900, 20300},
  };
  for (int i = 0; i < 10; ++i) {
    // Also resets the fields the table does not fill.
    user[i] = User{};
    user[i].level = kRows[i].level;
    user[i].rank = kRows[i].rank;
    user[i].point = kRows[i].point;
    user[i].maxPoint = kRows[i].maxPoint;
  }
}

const User& UserData::ForId(long long id) const {
  long long index = id % 10;
  // The remainder keeps the sign of the id: -14 gives -4, then index 4. Negating after the
  // remainder cannot overflow.
  if (index < 0) index = -index;
  return user[static_cast<std::size_t>(index)];
}

}  // namespace pool

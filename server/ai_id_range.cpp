#include "server/ai_id_range.h"

#include "server/global_info.h"

namespace pool {

void GetAiPlayerIdBasedOnLevel(GlobalInfo& info) {
  struct Band { int32_t fromLevel, minId, maxId; };
  // Highest band first; the first band the level reaches applies.
  static constexpr Band kBands[] = {
      {89, 569, 610}, {64, 450, 568}, {43, 400, 516}, {34, 300, 399}, {26, 971, 999},
      {19, 881, 970}, {13, 801, 880}, {6, 711, 800},  {1, 611, 710},
  };
  const int32_t level = info.myProfile.level;
  for (const Band& b : kBands) {
    if (level >= b.fromLevel) {
      info.aiMinId = b.minId;
      info.aiMaxId = b.maxId;
      return;
    }
  }
}

}  // namespace pool

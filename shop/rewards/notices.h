#pragma once
// The achievement notices a match result brings: level-ups, rank-ups, trophies
// and cups, queued for the run and turned into records for the lobby's panel,
// with the names, crown and share page of each. Plain logic.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

class Log;

struct Archievment {
  enum class Type : int32_t { LevelUp = 0, RankUp = 1, Trophy = 2, Cup = 3 };
  Type type = Type::LevelUp;
  int32_t Level = 0, Rank = 0;
  /// The trophy id, or the cup id of a cup.
  int32_t TrophyId = 0;
  std::string NotificationText;
  int32_t RewardAmount = 0;
  bool isCashReward = false;

  static Archievment LevelUpOf(int32_t level, int32_t reward, bool cash);
  static Archievment RankUpOf(int32_t rank, int32_t reward, std::string text, bool cash);
  static Archievment TrophyOrCup(int32_t id, std::string text, int32_t reward, bool cash, Type type);
};

/// Names by id; empty outside the tables (trophies 1..16, cups 1..2, ranks 1..14).
std::string_view trophyName(int32_t id);
std::string_view cupName(int32_t id);
std::string_view rankupName(int32_t rank);
inline constexpr int32_t kTrophyCount = 16, kCupCount = 2, kRankCount = 14;
/// The crown picture's position for a rank: rank - 11 from rank 12 on, else 0.
int CrownIndex(int32_t rank);
/// The share page of a notice, after the share host's base address.
std::string SharePage(const Archievment& a, std::string_view gameTypeSuffix = "");

/// The run's queue of notices, filled by match results and shown by the lobby.
class NotificationListener {
 public:
  std::vector<int32_t> LevelUps, LevelUpsReward, RankUps, RankUpsReward, Trophys, TrophysCoinBonus, Cups,
      CupsCashBonus;
  std::vector<bool> LevelUpRewardInCash, RankUpsRewardInCash;
  bool newNotification = false;
  std::vector<Archievment> ArList;

  // Appends one notice; an id outside its table is logged and dropped (false).
  bool AddLevelUp(int32_t level, int32_t reward, bool cash);
  bool AddRankUp(int32_t rank, int32_t reward, bool cash, Log& log);
  bool AddTrophy(int32_t id, int32_t coinBonus, Log& log);
  bool AddCup(int32_t id, int32_t cashBonus, Log& log);

  /// The records of everything queued: level-ups, rank-ups, trophies, cups.
  /// ArList is rebuilt, so checking twice before ClearAll shows each notice once.
  void Check();
  void ClearAll();
};

}  // namespace pool

/*
 * Queues achievement notices as parallel lists, one list per field, and turns them into display
 * records on request. The Add methods append to every list of their kind, so one index describes
 * one notice, and Check walks those indexes to fill ArList. The name tables supply the texts and
 * also decide which rank, trophy and cup ids the queue accepts. Check leaves the queued lists in
 * place, so they are built again by the next Check until ClearAll empties them.
 */
#include "shop/rewards/notices.h"

#include <array>
#include <utility>

#include "core/log.h"

namespace pool {

namespace {

// A name's position is its id minus one, so reordering changes what an id means: "Won 3 Games in a
// Row" at index 5 is trophy 6.
constexpr std::array<std::string_view, kTrophyCount> kTrophies = {
    "1st Game Won",         "50 Games Won",           "100 Games Won",
    "500 Games Won",        "1000 Games Won",         "Won 3 Games in a Row",
    "Won 5 Games in a Row", "Won 10 Games in a Row",  "Won 15 Games in a Row",
    "Won 20 Games in a Row", "Played 500 Games",      "Played 1500 Games",
    "Played 5000 Games",    "Played 15000 Games",     "Won the Game in One Series",
    "Pot 2 Legal Balls in a same pocket"};
constexpr std::array<std::string_view, kCupCount> kCups = {"Won in all Tournaments!", "Won in all Rooms!"};
constexpr std::array<std::string_view, kRankCount> kRanks = {
    "Newbie", "Learner", "Mature", "Talented", "Bachelor", "Skillful", "Old Hand",
    "Specialist", "Gifted", "Magister", "Genius", "Pool Guru", "Pool Monarch", "Pool Legend"};

template <std::size_t N>
std::string_view ById(const std::array<std::string_view, N>& table, int32_t id) {
  // Ids count from 1; without this test id 0 would become a huge unsigned index. The empty result
  // doubles as the "no such id" answer the Add methods look for.
  if (id < 1 || id > static_cast<int32_t>(N)) return {};
  return table[static_cast<std::size_t>(id - 1)];
}

}  // namespace

Archievment Archievment::LevelUpOf(int32_t level, int32_t reward, bool cash) {
  Archievment a;
  a.type = Type::LevelUp;
  a.Level = level;
  a.RewardAmount = reward;
  a.isCashReward = cash;
  return a;
}

Archievment Archievment::RankUpOf(int32_t rank, int32_t reward, std::string text, bool cash) {
  Archievment a;
  a.type = Type::RankUp;
  a.Rank = rank;
  a.RewardAmount = reward;
  a.NotificationText = std::move(text);
  a.isCashReward = cash;
  return a;
}

// Trophies and cups share TrophyId, so only `type` tells which table the id belongs to.
Archievment Archievment::TrophyOrCup(int32_t id, std::string text, int32_t reward, bool cash, Type type) {
  Archievment a;
  a.type = type;
  a.TrophyId = id;
  a.NotificationText = std::move(text);
  a.RewardAmount = reward;
  a.isCashReward = cash;
  return a;
}

std::string_view trophyName(int32_t id) { return ById(kTrophies, id); }
std::string_view cupName(int32_t id) { return ById(kCups, id); }
std::string_view rankupName(int32_t rank) { return ById(kRanks, rank); }

// Rank 11 gives 0, rank 12 gives 1 and rank 14 gives 3; there is no upper limit here.
int CrownIndex(int32_t rank) { return rank >= 12 ? rank - 11 : 0; }

// Level 7 with suffix "X" gives "LevelUpHtml/Level-Up7X.html".
std::string SharePage(const Archievment& a, std::string_view suffix) {
  std::string tail = std::string(suffix) + ".html";
  switch (a.type) {
    case Archievment::Type::LevelUp: return "LevelUpHtml/Level-Up" + std::to_string(a.Level) + tail;
    case Archievment::Type::RankUp: return "RankUpHtml/RankUp_" + std::to_string(a.Rank) + tail;
    case Archievment::Type::Trophy: return "TrophiesHtml/trophy_" + std::to_string(a.TrophyId) + tail;
    case Archievment::Type::Cup: return "GameCupsHtml/Cup_" + std::to_string(a.TrophyId) + tail;
  }
  // Reached only when `type` holds a value outside the four enumerators.
  return {};
}

// Levels have no name table, so any number is accepted and the result is always true.
bool NotificationListener::AddLevelUp(int32_t level, int32_t reward, bool cash) {
  LevelUps.push_back(level);
  LevelUpsReward.push_back(reward);
  LevelUpRewardInCash.push_back(cash);
  newNotification = true;
  return true;
}

bool NotificationListener::AddRankUp(int32_t rank, int32_t reward, bool cash, Log& log) {
  // Tested before the first push, so a rejected rank leaves the three lists equally long.
  if (rankupName(rank).empty()) {
    log.Warning("notices: rank " + std::to_string(rank) + " is outside 1..14; dropped");
    return false;
  }
  RankUps.push_back(rank);
  RankUpsReward.push_back(reward);
  RankUpsRewardInCash.push_back(cash);
  newNotification = true;
  return true;
}

bool NotificationListener::AddTrophy(int32_t id, int32_t coinBonus, Log& log) {
  if (trophyName(id).empty()) {
    log.Warning("notices: trophy " + std::to_string(id) + " is outside 1..16; dropped");
    return false;
  }
  Trophys.push_back(id);
  TrophysCoinBonus.push_back(coinBonus);
  newNotification = true;
  return true;
}

bool NotificationListener::AddCup(int32_t id, int32_t cashBonus, Log& log) {
  if (cupName(id).empty()) {
    log.Warning("notices: cup " + std::to_string(id) + " is outside 1..2; dropped");
    return false;
  }
  Cups.push_back(id);
  CupsCashBonus.push_back(cashBonus);
  newNotification = true;
  return true;
}

void NotificationListener::Check() {
  ArList.clear();
  for (std::size_t i = 0; i < LevelUps.size(); ++i)
    ArList.push_back(Archievment::LevelUpOf(LevelUps[i], LevelUpsReward[i], LevelUpRewardInCash[i]));
  // Rank 3 becomes the text "Your Rank is Mature".
  for (std::size_t j = 0; j < RankUps.size(); ++j)
    ArList.push_back(Archievment::RankUpOf(RankUps[j], RankUpsReward[j],
                                           "Your Rank is " + std::string(rankupName(RankUps[j])),
                                           RankUpsRewardInCash[j]));
  // Trophy bonuses are always marked as coins and cup bonuses as cash, which is why neither queue
  // keeps a cash list.
  for (std::size_t k = 0; k < Trophys.size(); ++k)
    ArList.push_back(Archievment::TrophyOrCup(Trophys[k], std::string(trophyName(Trophys[k])), TrophysCoinBonus[k],
                                              false, Archievment::Type::Trophy));
  for (std::size_t l = 0; l < Cups.size(); ++l)
    ArList.push_back(Archievment::TrophyOrCup(Cups[l], std::string(cupName(Cups[l])), CupsCashBonus[l], true,
                                              Archievment::Type::Cup));
  // Lowers the flag although the queue is still full; the next accepted notice raises it again.
  newNotification = false;
}

// Assigning a fresh object resets the queues, ArList and the flag together, so references into
// ArList must not be kept across this call.
void NotificationListener::ClearAll() {
  *this = NotificationListener{};
}

}  // namespace pool

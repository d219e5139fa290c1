#include "server/profile.h"

#include <algorithm>

#include "core/log.h"
#include "rules/data/user_data.h"
#include "server/global_info.h"

namespace pool {

const std::array<std::string_view, 15> Profile::rank_list = {
    "",          "Newbie",   "Learner",  "Mature",    "Talented",  "Bachelor",     "Skillful",   "Old Hand",
    "Specialist", "Gifted",  "Magister", "Genius",    "Pool Guru", "Pool Monarch", "Pool Legend",
};

const std::array<int, 8> Profile::tournament_cues = {2, 7, 19, 26, 35, 41, 45, 47};

const std::array<std::string_view, 41> Profile::name_list = {
    "Malachi", "Duncan",   "Merari",  "Gwilherm", "Michiel", "DIOKLES",  "Nereus",   "Ebbe",    "Eldad",
    "Tijmen",  "Terenti",  "Ganesha", "Ulises",   "Sander",  "Vinzenz",  "Bruno",    "Ottomar", "Luuk",
    "Roparzh", "Siem",     "Pascal",  "Lavrenti", "CaliXte", "Geoff",    "Fojer",    "Jacinthe", "Kira",
    "Pamella", "Tamika",   "Marlies", "Gayle",    "Nata",    "Raelene",  "Bala",     "Chloe",   "Lucinde",
    "Elly",    "Sonia",    "Frona",   "Kristeen", "Graciana",
};

int RandomRange(std::mt19937& random, int lo, int hi) {
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi - 1)(random);
}

// ---------------------------------------------------------------------------
// Table look wire form

namespace {

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  out.push_back(static_cast<uint8_t>(u >> 24));
  out.push_back(static_cast<uint8_t>(u >> 16));
  out.push_back(static_cast<uint8_t>(u >> 8));
  out.push_back(static_cast<uint8_t>(u));
}

int32_t GetInt32(std::span<const uint8_t> in, size_t offset) {
  const uint32_t u = (uint32_t{in[offset]} << 24) | (uint32_t{in[offset + 1]} << 16) |
                     (uint32_t{in[offset + 2]} << 8) | uint32_t{in[offset + 3]};
  return static_cast<int32_t>(u);
}

}  // namespace

int Profile::TableInfo::Serialize(std::vector<uint8_t>& stream, const TableInfo& tableInfo) {
  // Each call builds its own bytes, so the room service may call it from its
  // own thread without a shared buffer or a lock.
  PutInt32(stream, tableInfo.color_id);
  PutInt32(stream, tableInfo.frame_id);
  PutInt32(stream, tableInfo.pattern_id);
  return kWireSize;
}

std::optional<Profile::TableInfo> Profile::TableInfo::Deserialize(std::span<const uint8_t> stream, Log& log) {
  // The bytes come from the other device: a short read would run past the
  // buffer and a long one means a different type; either way nothing is taken.
  if (stream.size() != static_cast<size_t>(kWireSize)) {
    log.Warning("table look from the other device refused: " + std::to_string(stream.size()) +
                " bytes instead of 12");
    return std::nullopt;
  }
  return TableInfo(GetInt32(stream, 0), GetInt32(stream, 4), GetInt32(stream, 8));
}

// ---------------------------------------------------------------------------
// Profile

void Profile::SetProfile(const Profile& source) {
  Nickname = source.Nickname;
  avatar = source.avatar;
  avatar_type = source.avatar_type;
  avatar_chksum = source.avatar_chksum;
  level = source.level;
  point = source.point;
  user_id = source.user_id;
  rank = source.rank;
  cue_id = source.cue_id;
  type = source.type;
}

std::string Profile::GetName(int avatarId, std::mt19937& random) {
  const int index = avatarId > 23 ? RandomRange(random, 25, 40) : RandomRange(random, 0, 24);
  return std::string(name_list[static_cast<size_t>(index)]);
}

bool Profile::LoadMainProfileInfoFromID(const GlobalInfo& info, const UserData& templates, std::mt19937& random) {
  user_id = RandomRange(random, info.aiMinId, info.aiMaxId);
  user_extid = static_cast<uint32_t>(RandomRange(random, 1, 268435455));
  const int a = RandomRange(random, 0, 38);
  avatar = std::to_string(a);
  avatar_chksum.clear();
  avatar_type = "i";
  Nickname = GetName(a, random);

  const User& stats = templates.ForId(user_id);
  rank = stats.rank;
  point = stats.point;
  maxPoint = stats.maxPoint;
  level = stats.level;

  // The cue is drawn from every catalogue cue but the last that is no
  // tournament prize. Drawing from that set directly gives the same uniform
  // choice as redrawing until a non-prize cue comes up, but it also ends when
  // the set is empty (a catalogue of one cue, or none): then the standard cue.
  std::vector<int> eligible;
  const int bound = static_cast<int>(info.cue_List.size()) - 1;
  for (int n = 0; n < bound; ++n)
    if (std::find(tournament_cues.begin(), tournament_cues.end(), n) == tournament_cues.end()) eligible.push_back(n);
  cue_id = eligible.empty() ? -1 : eligible[static_cast<size_t>(RandomRange(random, 0, static_cast<int>(eligible.size())))];

  table = TableInfo();
  return true;
}

void Profile::SetSpinInfo(int spin1, int spin2, int spin3, int spin4, Log& log) {
  FreeSpin = spin1 == 1;
  GoldSpin = spin2 == 1;
  PlatinumSpin = spin3 == 1;
  DimondSpin = spin4 == 1;
  log.Debug(std::to_string(spin1) + " " + std::to_string(spin2) + " " + std::to_string(spin3) + " " +
            std::to_string(spin4));
}

}  // namespace pool

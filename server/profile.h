#pragma once
// One player's profile: the local player, the opponent, each friend, each seat
// of a bracket and every made-up computer opponent. The nested TableInfo is the
// table look a player brings to a match; it crosses to the other device as a
// custom room-service type.

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool {

class GlobalInfo;
class Log;
struct UserData;

class Profile {
 public:
  /// How the player logged in.
  enum class ProfileType { Internal = 0, Facebook = 1, Google = 2, Guest = 3 };

  /// Table look: cloth colour, frame, pattern.
  struct TableInfo {
    int32_t color_id = 1;     ///< 1 = the standard cloth
    int32_t frame_id = -1;    ///< -1 = the standard frame
    int32_t pattern_id = -1;  ///< -1 = no pattern

    /// Room-service custom type code of the wire form.
    static constexpr uint8_t kTypeCode = 84;
    /// Size of the wire form, in bytes: three big-endian 32-bit integers.
    static constexpr int kWireSize = 12;

    TableInfo() = default;
    TableInfo(int32_t color, int32_t frame, int32_t pattern) : color_id(color), frame_id(frame), pattern_id(pattern) {}

    /// Appends the 12-byte wire form to `stream`; returns 12.
    static int Serialize(std::vector<uint8_t>& stream, const TableInfo& tableInfo);
    /// Reads the wire form. Anything but exactly 12 bytes is refused with a log line.
    static std::optional<TableInfo> Deserialize(std::span<const uint8_t> stream, Log& log);

    bool operator==(const TableInfo&) const = default;
  };

  // Public fields, named as the game server's replies name them.
  int32_t user_id = 0;          ///< id on the game server (a computer: its server record)
  uint32_t user_extid = 0;      ///< the friend code others search for
  std::string Nickname;         ///< display name
  std::string avatar = "1";     ///< built-in avatar number, or a picture file name
  std::string avatar_type = "i";  ///< "i" built-in, "c" uploaded, "f" Facebook, "g" Google
  std::string avatar_chksum;    ///< Base64 SHA-1 of the uploaded picture's PNG, as the server knows it
  int32_t level = 0;
  int32_t point = 0;            ///< points toward the next level
  int32_t maxPoint = 0;         ///< points at which the next level is reached
  int32_t rank = 0;             ///< index into rank_list
  int32_t cue_id = -1;          ///< equipped cue (index into the cue catalogue); -1 the standard cue
  int32_t remember_me = 0;      ///< 1 when the e-mail login is remembered
  std::string username;         ///< remembered login name
  std::string pass;             ///< remembered password (kept encrypted at rest by its owner)
  TableInfo table;              ///< table look
  int32_t type = 0;             ///< a ProfileType code
  std::vector<uint8_t> avatar_tex;  ///< the loaded profile picture (PNG bytes); empty when none
  bool ai = false;              ///< a computer player

  // Prize wheels the local player may spin; read at login, posted back on change.
  bool FreeSpin = false;
  bool GoldSpin = false;
  bool PlatinumSpin = false;
  bool DimondSpin = false;

  /// Rank titles by rank.
  static const std::array<std::string_view, 15> rank_list;
  /// Cue ids that are tournament prizes; never given to a computer opponent.
  static const std::array<int, 8> tournament_cues;
  /// Computer opponent names by index.
  static const std::array<std::string_view, 41> name_list;

  Profile() = default;

  /// Copies the shown fields of `source`; keeps maxPoint, user_extid and the table look.
  void SetProfile(const Profile& source);

  /// Makes this profile a made-up computer opponent from random draws; returns true.
  /// The id comes from the game state's computer-id range, the level and points
  /// from the ranking template of that id, the cue from the cue catalogue.
  bool LoadMainProfileInfoFromID(const GlobalInfo& info, const UserData& templates, std::mt19937& random);

  /// A computer opponent name for an avatar: avatars above 23 draw from names
  /// 25 to 39, the others from names 0 to 23.
  static std::string GetName(int avatarId, std::mt19937& random);

  bool IsStandartColor() const { return table.color_id == 1; }
  bool IsStandartPattern() const { return table.pattern_id == -1; }
  bool IsStandartFrame() const { return table.frame_id == -1; }
  bool IsTableParamsDefault() const { return IsStandartColor() && IsStandartPattern() && IsStandartFrame(); }

  /// Takes the four wheel flags of the "GetSpin" reply (1 = may spin) and logs them.
  void SetSpinInfo(int spin1, int spin2, int spin3, int spin4, Log& log);
};

/// A uniform integer in [lo, hi); lo itself when the range is empty.
int RandomRange(std::mt19937& random, int lo, int hi);

}  // namespace pool

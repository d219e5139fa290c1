#pragma once
// The game state of one device for the whole run: who the player is, what the
// player owns, what kind of match is being played, and the catalogues and stake
// tiers the menus offer. Fields are read and written directly, on the main
// thread; the boot worker fills the catalogues, stake lists and country list
// before the lobby activates.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rules/data/bet.h"
#include "server/game_type.h"
#include "server/profile.h"
#include "shop/items/table_item.h"

namespace pool {

class GlobalInfo {
 public:
  Profile myProfile;                  ///< the local player; filled by the login reply
  Profile opponentProfile;            ///< the current opponent (human, computer or bracket player)
  std::vector<Profile> friends;       ///< the friends list
  int32_t coin = 0;                   ///< coin balance, as the server last reported it
  int32_t cash = 0;                   ///< cash balance (the second currency)
  int32_t country = 0;                ///< index into country_List
  bool crown = false;                 ///< the crown badge (set when the rank rose)
  std::string rankName;               ///< title of the player's rank
  int32_t playCnt = 0;                ///< matches played
  int32_t winCnt = 0;                 ///< matches won
  int32_t tournamentWin = 0;          ///< tournaments won
  int32_t tournamentCnt = 0;          ///< tournaments played
  int32_t bet_index = 1;              ///< number of the chosen stake tier; sent as "entrance"
  Bet curBet;                         ///< the chosen stake tier
  std::vector<Bet> pBet_List;         ///< one-against-one stake tiers, filled at boot
  std::vector<Bet> tBet_List;         ///< tournament stake tiers, filled at boot
  std::vector<TableItem> avatar_List;        ///< avatar catalogue, position = avatar id
  std::vector<TableItem> tableseg_List;      ///< table frame catalogue, position = frame id
  std::vector<TableItem> tablecolor_List;    ///< cloth colour catalogue, position = colour id
  std::vector<TableItem> tablepattern_List;  ///< cloth pattern catalogue, position = pattern id
  std::vector<TableItem> cue_List;           ///< cue catalogue, position = cue id
  std::vector<TableItem> cueNameList;        ///< a second cue list nothing fills
  int32_t game_type = static_cast<int32_t>(GameType::None);  ///< a GameType code
  bool ai_loaded = false;             ///< the computer opponent's server profile has arrived
  std::vector<std::string> country_List;  ///< the 238 country names, filled at boot
  std::string ShopTabName;            ///< shop tab asked for when the shop opens from a button
  std::array<int32_t, 4> boosts{};    ///< boost counts by boost type
  std::array<int32_t, 4> practiceBoosts{1, 1, 1, 1};  ///< used instead of boosts in play against the computer
  std::array<bool, 16> trophyList{};  ///< trophy k earned (k = trophy number - 1)
  std::vector<bool> tournamentList;   ///< cups earned
  int32_t aiMinId = 0;                ///< lowest computer-opponent id for the player's level
  int32_t aiMaxId = 0;                ///< bound of that range (excluded)
  int32_t metaShowInterval = 24;      ///< hours between two showings of a lobby offer popup
  std::array<int32_t, 9> tournamentCue{};  ///< entry k (1..8): the k-th tournament prize cue id
  bool showGuideLines = false;        ///< draw the aim guide lines in the current match

  bool IsPlay1vs1() const { return game_type == static_cast<int32_t>(GameType::Player1Vs1); }
  bool IsTournament() const { return game_type == static_cast<int32_t>(GameType::Tournament); }
  bool IsPlayGuest() const { return game_type == static_cast<int32_t>(GameType::PlayAsGuest); }
  bool IsFriendMatch() const { return game_type == static_cast<int32_t>(GameType::FriendMatch); }
  bool IsTournamentChart() const { return game_type == static_cast<int32_t>(GameType::TournamentChart); }

  /// Four practice boosts of 1 again (when the match-end popup opens).
  void ResetPracticeBoosts();

  /// At logout: every item for sale again but the standard cloth (colour 1),
  /// which stays owned; the cue catalogue rebuilt by `loadCueList` (the boot's
  /// cue loader, which also rewrites tournamentCue). Runs the five resets below
  /// in this order: frames, colours, patterns, cues, avatars.
  void ResetShopItems(const std::function<void(GlobalInfo&)>& loadCueList);
  void ResetTableSegList();
  void ResetTableColorList();
  void ResetTablePatternList();
  /// A new empty cue list, then `loadCueList` fills it.
  void ResetCueList(const std::function<void(GlobalInfo&)>& loadCueList);
  void ResetAvatarList();
};

}  // namespace pool

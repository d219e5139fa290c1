#pragma once
// The five built-in item catalogues: 50 cues, 41 avatars, 21 table frames,
// 15 cloth colours and 15 cloth patterns. An item's number is its position in
// its table; the server knows only numbers, and prices it from these same
// tables. The loaders fill the game state's lists in number order.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shop/items/table_item.h"

namespace pool {

/// The cue shop's four card panels.
enum class CueTypes { classic = 0, premium = 1, tournament = 2, radient = 3 };

/// One row of the cue table.
struct CueRow {
  std::string_view fileName;  ///< key of the cue's sprite, model, effects and pocket sound
  std::string_view cueName;   ///< display name
  int64_t price;
  PRICE_TYPE price_type;
  PURCHASE_MODE start;        ///< SHOULDBUY, or TOURNAMENT for the eight prize cues
  CueTypes category;
  bool effect;                ///< balls trail and pockets flash in matches
};

/// One row of the avatar, frame, colour and pattern tables.
struct ItemRow {
  std::string_view iconName;  ///< palette or card picture; empty for avatars
  std::string_view fileName;
  int64_t price;
  PRICE_TYPE price_type;
  PURCHASE_MODE start;
};

namespace catalogue {

inline constexpr int kCueCount = 50, kAvatarCount = 41, kFrameCount = 21, kColorCount = 15, kPatternCount = 15;
/// The avatar shop offers the first 40 avatars; the last can only be granted.
inline constexpr int kAvatarCards = 40;
/// Tournament prize cues, in catalogue order (entry k - 1 is won in tier k).
inline constexpr int kTournamentCueCount = 8;

std::span<const CueRow> Cues();
std::span<const ItemRow> Avatars();
std::span<const ItemRow> Frames();
std::span<const ItemRow> Colors();
std::span<const ItemRow> Patterns();

/// The cue numbers of a category, in card order.
std::span<const int32_t> CueNumbers(CueTypes type);
/// The category of cue `number`; classic for a number outside the table.
CueTypes CueCategory(int32_t number);
/// The cues whose balls trail and pockets flash in matches.
inline constexpr std::array<int32_t, 8> kEffectCues = {28, 36, 39, 40, 42, 43, 48, 49};

/// The record of a row, in its starting mode.
TableItem Record(const CueRow& row);
TableItem Record(const ItemRow& row);

}  // namespace catalogue

/// The cue catalogue, filled afresh in number order. The counter restarts at
/// 0, and each TOURNAMENT cue first counts up and is then written at
/// `tournamentCue[cueCn]`, so entries 1..8 name the prize cues; entry 0 is
/// never written.
void LoadCueList(std::vector<TableItem>& list, std::array<int32_t, 9>& tournamentCue, int32_t& cueCn);
/// The other four catalogues, each filled afresh in number order.
void LoadAvatarList(std::vector<TableItem>& list);
void LoadTableSegList(std::vector<TableItem>& list);
void LoadTableColorList(std::vector<TableItem>& list);
void LoadTablePatternList(std::vector<TableItem>& list);

// ---- Price texts ---------------------------------------------------------------------------

/// The short money text of the cue cards and the carousel: the whole number
/// of the largest of thousands, millions, billions and trillions the price
/// reaches, with "K", "M", "B" or "T"; below 1000 the plain number (7000 ->
/// "7K", 1000000 -> "1M", 10000000000 -> "10B", 950 -> "950").
std::string ShortPriceText(int64_t price);
/// Thousands of coins as a decimal number with "K" ("2K", "1.5K").
std::string ThousandsText(int64_t price);
/// The table shop's price text: coins as thousands, cash with one blank ("10 ").
std::string TablePriceText(const TableItem& item);
/// The avatar shop's price text: coins as thousands, cash with two blanks ("8  ").
std::string AvatarPriceText(const TableItem& item);

}  // namespace pool

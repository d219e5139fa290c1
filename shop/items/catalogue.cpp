/*
 * Holds the shop's goods as compile-time tables and copies them into the lists that the game
 * changes while it runs. A row's position is the item's number, so the order of the rows is itself
 * data. Callers either read the tables through spans or have a loader build fresh TableItem
 * records, which leaves the tables untouched. The functions at the end turn prices into text, each
 * shop with its own format.
 */
#include "shop/items/catalogue.h"

#include <charconv>
#include <cstdio>

namespace pool {
namespace {

// Short names that keep a table row on one line: C is cash and K coins, S an item to buy and T a
// tournament prize.
constexpr PRICE_TYPE C = PRICE_TYPE::CASH;
constexpr PRICE_TYPE K = PRICE_TYPE::COIN;
constexpr PURCHASE_MODE S = PURCHASE_MODE::SHOULDBUY;
constexpr PURCHASE_MODE T = PURCHASE_MODE::TOURNAMENT;
constexpr CueTypes CL = CueTypes::classic, PR = CueTypes::premium, TO = CueTypes::tournament, RA = CueTypes::radient;

// Inserting or moving a row renumbers the cues after it, and the number lists below and
// kEffectCues would then point at other cues. The file name is not the number: "23" is cue 0. Nor
// does the currency decide the category: cue 37 costs coins but is premium. Cue 48 costs
// 10000000000, which needs the 64-bit price.
constexpr std::array<CueRow, catalogue::kCueCount> kCues = {{
    {"23", "Emerald Cue", 950, K, S, CL, false},
    {"21", "Abstract Cue", 8, C, S, PR, false},
    {"NewYork", "New York City Cue", 0, K, T, TO, false},
    {"26", "Composite Cue", 15, C, S, PR, false},
    {"27", "Purple Hunter Cue", 12, C, S, PR, false},
    {"47", "Micky Cue", 7000, K, S, CL, false},
    {"53", "Chromium Cue", 3000, K, S, CL, false},
    {"Melbourne", "Melbourne Victorian Cue", 0, K, T, TO, false},
    {"20", "Neon Cue", 18, C, S, PR, false},
    {"06", "Rosewood Cue", 20, C, S, PR, false},
    {"52", "Bronze Cue", 20, C, S, PR, false},
    {"14", "Jaguar Cue", 25, C, S, PR, false},
    {"37", "Titanium Cue", 20000, K, S, CL, false},
    {"15", "Skull Crusher Cue", 30, C, S, PR, false},
    {"01", "Lightweight cue", 50000, K, S, CL, false},
    {"25", "Spider Hero Cue", 40, C, S, PR, false},
    {"03", "Featherweight Cue", 300000, K, S, CL, false},
    {"43", "Pharaoh Cue", 45, C, S, PR, false},
    {"40", "Valkyrie Cue", 50, C, S, PR, false},
    {"Amsterdam", "Amsterdam Tulip Cue", 0, K, T, TO, false},
    {"50", "Midnight Cue", 1000000, K, S, CL, false},
    {"45", "Chimera Cue", 50, C, S, PR, false},
    {"49", "Crystal Cue", 50, C, S, PR, false},
    {"31", "Leaf Cue", 50, C, S, PR, false},
    {"48", "Orchid Cue", 50, C, S, PR, false},
    {"59", "Tribal Chief Cue", 60, C, S, PR, false},
    {"Moscow", "Moscow Kremlin Cue", 0, K, T, TO, false},
    {"42", "Clipper Cue", 50, C, S, PR, false},
    {"56", "Athena Cue", 150, C, S, RA, true},
    {"30", "Illuminati Cue", 60, C, S, PR, false},
    {"57", "Sahara Cue", 5000000, K, S, CL, false},
    {"13", "Tribal Cue", 60, C, S, PR, false},
    {"55", "Fractal Cue", 60, C, S, PR, false},
    {"44", "Titan Cue", 60, C, S, PR, false},
    {"58", "Snake Cue", 60, C, S, PR, false},
    {"Dubai", "Dubai Palm Cue", 0, K, T, TO, false},
    {"19", "Majesty Cue", 150, C, S, RA, true},
    {"12", "Anubis Cue", 100000000, K, S, PR, false},
    {"64", "Moonlight Cue", 60, C, S, PR, false},
    {"63", "Iris Cue", 150, C, S, RA, true},
    {"60", "White Walker Cue", 150, C, S, RA, true},
    {"RiodeJaneiro", "Rio Carnival Cue", 0, K, T, TO, false},
    {"41", "Apollo Cue", 150, C, S, RA, true},
    {"16", "Europa Cue", 150, C, S, RA, true},
    {"18", "Poseidon Cue", 500000000, K, S, CL, false},
    {"Shanghai", "Shanghai Dragon Cue", 0, K, T, TO, false},
    {"17", "Maharaja Cue", 1000000000, K, S, CL, false},
    {"Delhi", "Delhi Mahal Cue", 0, K, T, TO, false},
    {"62", "Zeus Cue", 10000000000, K, S, CL, true},
    {"65", "Midas Cue", 200, C, S, RA, true},
}};

// Here the file name is the row's position written as text, so the two must stay in step. The
// array size is fixed: a surplus row fails to compile, but a missing one leaves a blank item at
// the end without an error.
constexpr std::array<ItemRow, catalogue::kAvatarCount> kAvatars = {{
    {"", "0", 8000, K, S},    {"", "1", 15000, K, S},   {"", "2", 20000, K, S},   {"", "3", 8, C, S},
    {"", "4", 15, C, S},      {"", "5", 50, C, S},      {"", "6", 80000, K, S},   {"", "7", 100000, K, S},
    {"", "8", 30000, K, S},   {"", "9", 40000, K, S},   {"", "10", 35000, K, S},  {"", "11", 60, C, S},
    {"", "12", 20, C, S},     {"", "13", 150, C, S},    {"", "14", 150000, K, S}, {"", "15", 55, C, S},
    {"", "16", 40000, K, S},  {"", "17", 80000, K, S},  {"", "18", 120, C, S},    {"", "19", 12, C, S},
    {"", "20", 80000, K, S},  {"", "21", 100, C, S},    {"", "22", 70000, K, S},  {"", "23", 62000, K, S},
    {"", "24", 42000, K, S},  {"", "25", 25000, K, S},  {"", "26", 100, C, S},    {"", "27", 65, C, S},
    {"", "28", 70000, K, S},  {"", "29", 85000, K, S},  {"", "30", 120, C, S},    {"", "31", 25, C, S},
    {"", "32", 60000, K, S},  {"", "33", 100, C, S},    {"", "34", 30000, K, S},  {"", "35", 200, C, S},
    {"", "36", 150000, K, S}, {"", "37", 200, C, S},    {"", "38", 95, C, S},     {"", "39", 200000, K, S},
    {"", "40", 19000, K, S},
}};

// File names do not follow the positions: frame number 0 is file "19" and number 17 is file "1".
// Going from a number to a file has to pass through this table.
constexpr std::array<ItemRow, catalogue::kFrameCount> kFrames = {{
    {"19", "19", 2000, K, S}, {"6", "6", 10, C, S},     {"20", "20", 15, C, S},  {"18", "18", 20, C, S},
    {"17", "17", 10000, K, S}, {"9", "9", 40, C, S},    {"11", "11", 40, C, S},  {"4", "4", 40, C, S},
    {"10", "10", 40, C, S},   {"15", "15", 50, C, S},   {"8", "8", 50, C, S},    {"21", "21", 50, C, S},
    {"13", "13", 50, C, S},   {"3", "3", 50, C, S},     {"2", "2", 50, C, S},    {"7", "7", 50, C, S},
    {"5", "5", 50, C, S},     {"1", "1", 50, C, S},     {"14", "14", 50, C, S},  {"12", "12", 50, C, S},
    {"16", "16", 50, C, S},
}};

// Names count from 1 but numbers from 0, so number 0 is colour "1". Number 1 starts as BOUGHT, so
// a freshly loaded list already has one owned colour.
constexpr std::array<ItemRow, catalogue::kColorCount> kColors = {{
    {"1", "1", 50000, K, S}, {"2", "2", 3000, K, PURCHASE_MODE::BOUGHT}, {"3", "3", 18, C, S},
    {"4", "4", 5, C, S},     {"5", "5", 16, C, S},    {"6", "6", 10, C, S},    {"7", "7", 20, C, S},
    {"8", "8", 20, C, S},    {"9", "9", 10, C, S},    {"10", "10", 20, C, S},  {"11", "11", 20, C, S},
    {"12", "12", 15, C, S},  {"13", "13", 10, C, S},  {"14", "14", 5, C, S},   {"15", "15", 25, C, S},
}};

// The two names differ in the case of their first letter, so one cannot stand in for the other
// where case matters.
constexpr std::array<ItemRow, catalogue::kPatternCount> kPatterns = {{
    {"Jocker", "jocker", 10, C, S},     {"Sun", "sun", 1500, K, S},
    {"Lion", "lion", 20, C, S},         {"Butterfly", "butterfly", 25, C, S},
    {"Eagle", "eagle", 4500, K, S},     {"Skull", "skull", 35, C, S},
    {"Biker", "biker", 50, C, S},       {"Dragon", "dragon", 15000, K, S},
    {"Blazon", "blazon", 20000, K, S},  {"Panda", "panda", 25000, K, S},
    {"Swords", "swords", 35000, K, S},  {"Flowersheart", "flowersheart", 50000, K, S},
    {"Horse", "horse", 65000, K, S},    {"Indian", "indian", 80000, K, S},
    {"Dragons", "dragons", 130000, K, S},
}};

// These four lists repeat the category column of kCues and together hold each number from 0 to 49
// once (11 + 24 + 8 + 7 = 50). A cue that changes category must change in both places, or
// CueNumbers and CueCategory disagree. The sizes count too: a list shorter than its size is filled
// up with zeros, which would add cue 0 to that panel.
constexpr std::array<int32_t, 11> kClassic = {0, 5, 6, 12, 14, 16, 20, 30, 44, 46, 48};
constexpr std::array<int32_t, 24> kPremium = {1,  3,  4,  8,  9,  10, 11, 13, 15, 17, 18, 21,
                                              22, 23, 24, 25, 27, 29, 31, 32, 33, 34, 37, 38};
constexpr std::array<int32_t, 8> kTournament = {2, 7, 19, 26, 35, 41, 45, 47};
constexpr std::array<int32_t, 7> kRadient = {28, 36, 39, 40, 42, 43, 49};

void Fill(std::vector<TableItem>& list, std::span<const ItemRow> rows) {
  // A reload replaces the list instead of adding to it, and puts every item back into its starting
  // mode.
  list.clear();
  list.reserve(rows.size());
  for (const ItemRow& row : rows) list.push_back(catalogue::Record(row));
}

std::string Decimal(double value) {
  char buffer[32];
  // to_chars writes the shortest text that reads back as the same value, so 2.0 gives "2" and 1.5
  // gives "1.5". It adds no terminating zero, hence the string is built from the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

namespace catalogue {

// The spans point into tables with static storage, so they stay valid for the whole run.
std::span<const CueRow> Cues() { return kCues; }
std::span<const ItemRow> Avatars() { return kAvatars; }
std::span<const ItemRow> Frames() { return kFrames; }
std::span<const ItemRow> Colors() { return kColors; }
std::span<const ItemRow> Patterns() { return kPatterns; }

std::span<const int32_t> CueNumbers(CueTypes type) {
  switch (type) {
    case CueTypes::classic: return kClassic;
    case CueTypes::premium: return kPremium;
    case CueTypes::tournament: return kTournament;
    case CueTypes::radient: return kRadient;
  }
  // Reached only by a value outside the four enumerators, which gets an empty panel.
  return {};
}

CueTypes CueCategory(int32_t number) {
  // Has to come before the cast, which would turn a negative number into a huge index.
  if (number < 0 || number >= kCueCount) return CueTypes::classic;
  return kCues[static_cast<size_t>(number)].category;
}

TableItem Record(const CueRow& row) {
  TableItem item;
  item.fileName = std::string(row.fileName);
  item.price = row.price;
  item.price_type = row.price_type;
  item.purchase_mode = row.start;
  return item;  // cues keep the default icon name
}

TableItem Record(const ItemRow& row) {
  TableItem item;
  // A row without an icon name leaves the record's default in place, as the cue version does.
  if (!row.iconName.empty()) item.iconName = std::string(row.iconName);
  item.fileName = std::string(row.fileName);
  item.price = row.price;
  item.price_type = row.price_type;
  item.purchase_mode = row.start;
  return item;
}

}  // namespace catalogue

void LoadCueList(std::vector<TableItem>& list, std::array<int32_t, 9>& tournamentCue, int32_t& cueCn) {
  cueCn = 0;
  list.clear();
  list.reserve(kCues.size());
  for (size_t number = 0; number < kCues.size(); ++number) {
    const CueRow& row = kCues[number];
    // The bound keeps the counter at 8 or below, the last index of the nine entries. Cue 2 goes to
    // entry 1, cue 7 to entry 2 and so on up to cue 47 in entry 8. A ninth prize cue would still
    // be listed below but get no entry.
    if (row.start == PURCHASE_MODE::TOURNAMENT && cueCn + 1 < static_cast<int32_t>(tournamentCue.size())) {
      ++cueCn;
      tournamentCue[static_cast<size_t>(cueCn)] = static_cast<int32_t>(number);
    }
    list.push_back(catalogue::Record(row));
  }
}

void LoadAvatarList(std::vector<TableItem>& list) { Fill(list, kAvatars); }
void LoadTableSegList(std::vector<TableItem>& list) { Fill(list, kFrames); }
void LoadTableColorList(std::vector<TableItem>& list) { Fill(list, kColors); }
void LoadTablePatternList(std::vector<TableItem>& list) { Fill(list, kPatterns); }

std::string ShortPriceText(int64_t price) {
  // Largest first, because the first step that fits is taken; with thousands in front, 1000000
  // would read "1000K".
  static constexpr std::array<std::pair<int64_t, const char*>, 4> kSteps = {
      {{1000000000000, "T"}, {1000000000, "B"}, {1000000, "M"}, {1000, "K"}}};
  // The size only picks the step, while the division keeps the sign: -7000 gives "-7K".
  const int64_t size = price < 0 ? -price : price;
  for (const auto& [step, suffix] : kSteps) {
    // Whole-number division cuts the rest: 1999 gives "1K" and 999999 gives "999K".
    if (size >= step) return std::to_string(price / step) + suffix;
  }
  return std::to_string(price);
}

// Dividing as a double keeps the fraction that ShortPriceText drops: 1500 gives "1.5K" here and
// "1K" there. Amounts below a thousand keep the suffix too, so 950 gives "0.95K".
std::string ThousandsText(int64_t price) { return Decimal(static_cast<double>(price) / 1000.0) + "K"; }

std::string TablePriceText(const TableItem& item) {
  return item.price_type == PRICE_TYPE::COIN ? ThousandsText(item.price) : std::to_string(item.price) + " ";
}

// Differs from TablePriceText only in the blanks after a cash price, so merging the two would
// change one shop's text.
std::string AvatarPriceText(const TableItem& item) {
  return item.price_type == PRICE_TYPE::COIN ? ThousandsText(item.price) : std::to_string(item.price) + "  ";
}

}  // namespace pool

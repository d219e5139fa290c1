#include "match/hud_texts.h"

namespace pool {

namespace {

std::string Localized(const LocalizeText& localize, std::string_view key) {
  return localize ? localize(key) : std::string(key);
}

bool Contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

}  // namespace

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  if (from.empty()) return s;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

std::string OtherSideVerdict(const std::string& text, bool practice, const std::string& opponent) {
  return ReplaceAll(text, "You", practice ? std::string(kComputerName) : opponent);
}

std::optional<std::string> CentreMessageText(const std::string& text, bool firstShot, bool isMyTurn,
                                             const HudNames& names, const LocalizeText& localize) {
  if (firstShot) {
    if (isMyTurn) return Localized(localize, kYouAreBreaking);
    std::string s = ReplaceAll(Localized(localize, kNameIsBreaking), "[Name]", names.opponent);
    // The English key itself has no "[Name]": its leading "Name" is the place
    // of the nickname, so an untranslated announcement still names the breaker.
    if (Contains(s, "Name")) s = ReplaceAll(ReplaceAll(s, "Name", names.opponent), "  ", " ");
    return s;
  }
  if (names.opponent.empty()) return std::nullopt;
  std::string s = ReplaceAll(Localized(localize, text), "[Name]", names.opponent);
  s = ReplaceAll(s, "Name", "");
  return ReplaceAll(s, "\n", "");
}

std::string BottomMessageText(const std::string& text, const HudNames& names, const LocalizeText& localize) {
  if (!names.opponent.empty() && Contains(text, names.opponent)) {
    std::string s = ReplaceAll(text, "[Name]", names.opponent);
    // The nickname stands in front of the key: take the key's placeholder out
    // of the text behind it, so a nickname holding "Name" is kept whole.
    const size_t at = s.find(names.opponent);
    std::string head = s.substr(0, at + names.opponent.size());
    std::string tail = ReplaceAll(s.substr(at + names.opponent.size()), "Name", "");
    s = ReplaceAll(ReplaceAll(head + tail, "\n", ""), "  ", " ");
    return s;
  }
  return ReplaceAll(Localized(localize, text), "[Name]", names.local);
}

std::string TopBarName(const std::string& nickname) {
  // Cut by code points, never inside a UTF-8 sequence.
  size_t count = 0;
  for (size_t i = 0; i < nickname.size(); ++i) {
    if ((static_cast<unsigned char>(nickname[i]) & 0xC0) == 0x80) continue;
    if (count == kTopBarNameLength) return nickname.substr(0, i);
    ++count;
  }
  return nickname;
}

std::optional<int> GetStarDependOnLevel(int levelNo) {
  if (levelNo <= 0) return std::nullopt;
  struct Band { int upTo, index; };
  constexpr Band kBands[] = {{5, 0},  {12, 1}, {18, 2}, {25, 3}, {33, 4},  {42, 5},
                             {52, 6}, {63, 7}, {75, 8}, {88, 9}, {130, 10}};
  for (const Band& b : kBands)
    if (levelNo <= b.upTo) return b.index;
  return 11;
}

}  // namespace pool

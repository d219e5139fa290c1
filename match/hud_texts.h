#pragma once
// The match screen's texts as the players read them: a shooter's verdict told
// about the other side ("You" becomes the computer's or the opponent's name),
// the centre message with its break announcement and "[Name]" placeholder, the
// bottom bar's text with the shooter's nickname in front of a "Name" key, the
// top bar's names, and the level star. Plain functions: the HUD decides when.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pool {

/// Turns a localisation key (the English text) into the device's text.
using LocalizeText = std::function<std::string(std::string_view)>;

/// Who the texts name.
struct HudNames {
  std::string local;     ///< the local player's nickname
  std::string opponent;  ///< the opponent's nickname ("Computer" against the computer)
};

/// The computer's name in practice texts and in the top bar.
inline constexpr std::string_view kComputerName = "Computer";
/// The local player's name in the practice top bar.
inline constexpr std::string_view kPracticePlayerName = "Player";
/// The players of a shared-device match (when the device has no nickname).
inline constexpr std::string_view kFirstPlayerName = "Player 1";
inline constexpr std::string_view kSecondPlayerName = "Player 2";
/// The break announcements.
inline constexpr std::string_view kYouAreBreaking = "You are breaking";
inline constexpr std::string_view kNameIsBreaking = "Name  is Breaking";
/// Longest nickname the top bar shows whole.
constexpr size_t kTopBarNameLength = 13;

/// Every `from` in s replaced by `to`.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);

/// A shooter's centre text while the other side shoots: every "You" becomes
/// "Computer" in practice, else the opponent's nickname.
std::string OtherSideVerdict(const std::string& text, bool practice, const std::string& opponent);

/// What the centre message shows for `text` (ShowPopupMessage0). While the
/// match's first shot is pending the text gives way to the break announcement.
/// None when the opponent's nickname is empty: the previous text stays.
std::optional<std::string> CentreMessageText(const std::string& text, bool firstShot, bool isMyTurn,
                                             const HudNames& names, const LocalizeText& localize);

/// What the bottom bar shows for `text` (ShowPopupMessageBottom0): a text that
/// holds the opponent's nickname is the shooter's remote form ("[Name]" filled,
/// the "Name" key and line breaks dropped, double blanks made single, not
/// localised); any other is localised with "[Name]" as the local nickname.
std::string BottomMessageText(const std::string& text, const HudNames& names, const LocalizeText& localize);

/// A nickname as the top bar shows it: its first 13 characters (code points).
std::string TopBarName(const std::string& nickname);

/// Index of the level's star among the 12 star pictures; none for level 0 or below.
std::optional<int> GetStarDependOnLevel(int levelNo);

}  // namespace pool

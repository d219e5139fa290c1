#pragma once
// Every text the rules show. They are localisation keys (the English text is the
// key), so they stay exactly as written, blanks included. A remote text follows
// the shooter's nickname; the receiving side drops "Name" and the double blank.

#include <string>
#include <string_view>

namespace pool::rules_text {

inline constexpr std::string_view kTimeRunOut = "Time run out!";
inline constexpr std::string_view kEightOnBreak = "8 Ball pocketed! Re-break.";
inline constexpr std::string_view kWrongShot = "Wrong shot!";
inline constexpr std::string_view kEightPocketed = "8 Ball pocketed!";
inline constexpr std::string_view kWhitePocketed = "White Ball Pocketed!";
inline constexpr std::string_view kNoCushion = "None of balls collided with cushion!";
inline constexpr std::string_view kCalledPocket = "You must pot a ball on the called pocket";
inline constexpr std::string_view kGoldenBreak = "Golden Break";

// Foul messages with a local text and a remote text.
inline constexpr std::string_view kLowestLocal = "You failed to hit the lowest numbered ball first";
inline constexpr std::string_view kLowestRemote = "Name  failed to hit the lowest numbered ball";
inline constexpr std::string_view kSolidsLocal = "You have to hit solid balls";
inline constexpr std::string_view kSolidsRemote = "Name  failed to hit solid  Ball";
inline constexpr std::string_view kStripesLocal = "You have to hit stripes balls";
inline constexpr std::string_view kStripesRemote = "Name  failed to hit stripes  Ball";
inline constexpr std::string_view kEightLocal = "You need to hit 8 ball";
inline constexpr std::string_view kEightRemote = "Name  failed to hit the 8 ball";

/// How a bottom text that holds the opponent's nickname reads on the receiving
/// side: "[Name]" becomes the nickname, every "Name" and line break goes, and
/// every double blank becomes one.
std::string RemoteBottomText(std::string_view text, std::string_view nickname);

}  // namespace pool::rules_text

#pragma once
// What the friends, challenge and profile screens need of the app around them
// (the app shell lies above them): the click sound, the lobby's star badge,
// its not-enough panel, its friends popup, the OK dialog and a few settings of
// the app object. The lobby points these at itself when it is built; an empty
// one is a part of the app that is not there.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pool {

struct SocialPorts {
  std::function<void()> click;
  /// The lobby's level star sprite for a level; empty for none.
  std::function<std::string(int32_t level)> lobbyStar;
  /// The lobby's not-enough panel for the coins of a match.
  std::function<void()> notEnoughCoins;
  /// The lobby's own opening of its friends popup.
  std::function<void()> openFriendsPopup;
  std::function<void(const std::string& term)> popupMessage;
  /// GameManager's friend-online notices setting, its practice flag, its game mode.
  std::function<bool()> notifyWhenFriendOnline;
  std::function<bool()> practiceMode;
  std::function<void(int mode)> setGameMode;
  /// GameManager.friendisOnline and GameManager.cupStatus; null without the app object.
  std::function<std::vector<std::string>*()> friendisOnline;
  std::function<const std::vector<int32_t>*()> cupStatus;
  /// The frames the app has rendered since it started.
  std::function<int64_t()> frameCount;

  void Click() const {
    if (click) click();
  }
  std::string LobbyStar(int32_t level) const { return lobbyStar ? lobbyStar(level) : std::string(); }
};

}  // namespace pool

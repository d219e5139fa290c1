#pragma once
// The match HUD's messages between the two devices of an online match: what
// the HUD sends (the centre and bottom texts, the groups, the dropped balls,
// the pocket call, the result) and what it does with the other device's. Every
// value that arrives is checked first (text lengths, ball numbers, pocket ids,
// the result); a message that fails is logged and dropped. The match end runs
// once a match: the first result wins and the server hears one.

#include <functional>
#include <optional>
#include <string>

#include "core/log.h"
#include "engine/room/room_values.h"
#include "match/match_room_link.h"

namespace pool {

class GlobalInfo;
class MatchHud;
class Player;

/// The match end on this device (GamePlayUI.GameEnd1): once a match.
class MatchEnd {
 public:
  /// What the match end does once its result is known (store it, count it, report it).
  std::function<void(int win0)> onGameEnd1;

  /// A new rack: a result may come again.
  void Reset() { ended_ = false; }
  /// The result from this device's side, 1 a win and -1 a loss. False (logged)
  /// for any other value or when this match already has its result.
  bool GameEnd1(int win0, Log* log);
  bool ended() const { return ended_; }
  int result() const { return result_; }

 private:
  bool ended_ = false;
  int result_ = 0;
};

class HudMessages {
 public:
  /// Longest text taken from the other device, in bytes.
  static constexpr size_t kMaxTextBytes = 200;

  /// Longest nickname a profile may carry, in bytes (the room service's own limit).
  static constexpr size_t kMaxNicknameBytes = 64;

  HudMessages(MatchHud& hud, Player& player, GlobalInfo& info, MatchEnd& end, MatchRoomLink room, Log* log)
      : hud_(hud), player_(player), info_(info), end_(end), room_(room), log_(log) {}

  /// The opponent's profile arrived and the roles are set (SearchOponentAnimation.SetFound, ...).
  std::function<void()> onOpponentProfile;

  /// The local profile to the other device, held, sent at once (GamePlayUI.SetOpponentProfile).
  void SetOpponentProfile();

  // ---- to the other device (online only) ----
  void SendPopupMessage(const std::string& text);
  void SendBottomMessage(const std::string& text, bool isShouldHide);
  void SendHideBottomMessage();
  /// The receiver plays the other group.
  void SendFullBall(bool isFullBall);
  void SendBallOut(int ballId);
  void SendBlink(bool flag, int id);
  /// The other device's result: the opposite of this one's.
  void SendGameEnd(int win0);

  /// A call for the HUD's view: true when it was one of these messages
  /// (handled, or logged and dropped).
  bool OnCall(const room::RemoteCall& call);

 private:
  bool Online() const;
  void Send(const char* name, std::vector<room::RoomValue> args) const;
  bool Drop(const room::RemoteCall& call, const std::string& why) const;
  bool OnOpponentProfile(const room::RemoteCall& call);
  MatchHud& hud_;
  Player& player_;
  GlobalInfo& info_;
  MatchEnd& end_;
  MatchRoomLink room_;
  Log* log_;
  Log fallbackLog_;
};

}  // namespace pool

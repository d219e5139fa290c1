#pragma once
// Keeping a match sane when a connection or an app goes away:
//   ConnectionCheckManager  freezes the table when this device loses the room
//                           service (or the game server's heartbeat), when the
//                           opponent leaves, or when the tournament was already
//                           lost; the opponent's absence is a win after 10 s,
//                           the own lost connection a loss on the 11th second
//                           (a match against the computer resumes when it comes back)
//   PauseManager            tells the other device when this app goes to the
//                           background and comes back; the other side counts
//                           30 s down and wins when the count runs out
// Plain state on timed steps of the frame clock.

#include <functional>
#include <string>

#include "core/log.h"
#include "engine/room/room_values.h"
#include "match/match_room_link.h"
#include "match/match_timers.h"

namespace pool {

class Player;

enum class connectionState { connected = 0, disconnected = 1, opponentDisconnected = 2, meLost = 3 };
enum class gameState { Searching = 0, Started = 1, Finished = 2 };
enum class pauseState { runing = 0, paused = 1, gameEnded = 2 };

class PauseManager;

/// What the watchdog reaches around it.
struct WatchdogScene {
  Player* player = nullptr;
  Log* log = nullptr;
  bool practice = false;
  bool tournament = false;
  /// The room-service client is connected.
  std::function<bool()> roomConnected;
  /// Tournament.MeLost = true.
  std::function<void()> setMeLost;
  std::function<void()> youWin;
};

class ConnectionCheckManager {
 public:
  ConnectionCheckManager(WatchdogScene& scene, const PauseManager* pause) : s_(scene), pause_(pause) {}

  /// After each frame's updates: a lost room service is reacted to once.
  void LateUpdate();
  void Update(double dt) { timers_.Update(dt); }

  /// The room service went (false), or the game server's heartbeat failed (true).
  void handleRoomDisconnected(bool isFromDBServer);
  void handlePlayerDisconnected();
  void handleMeLost();
  void handlePlayerConnected();
  /// The heartbeat's outcome: a failure counts as a lost connection, a success clears it.
  void OnHeartbeat(bool reachable);
  bool CheckRoomConnected();
  void ReactToState(bool isThisUser = true);
  /// Every object of a list of the panel on or off (a list here is one flag).
  static void stateListState(bool& list, bool on) { list = on; }

  connectionState state = connectionState::connected;
  gameState GameState = gameState::Searching;
  int timeOutTime = 10;
  int spentTime = 0;
  bool waitingTOReconnect = false;
  bool isDBServer = false;
  bool roomConnected = true;
  // The panels.
  bool waitToConnectPopUp = false;
  bool tryingToConnect = false;
  bool connectionNotAvailable = false;
  bool waitOpponentToBackPopUp = false;
  bool waitToOppConnectPopUp = false;
  /// The cue controller's object is on (off: the table takes no input and runs no clock).
  bool cController = true;

 private:
  bool ComputerMatch() const;
  void Resume();
  void Freeze();
  void ReconnectStep();
  void OpponentStep();
  WatchdogScene& s_;
  const PauseManager* pause_;
  MatchTimers timers_;
};

/// Only shows a connection-lost notice (no path of the game calls it).
struct ConnectionLostFaker {
  static constexpr const char* kText =
      "It seems connection is lost. We are trying to restore connection.Please wait or press OK button to play in Practice mode";
  /// The text for the app's message popup.
  static std::string ConnectionLost() { return kText; }
};

/// What the pause handler reaches around it.
struct PauseScene {
  Log* log = nullptr;
  /// The pause handler's own networked view (match_views::kPauseManager).
  MatchRoomLink roomView;
  /// The watchdog's match phase.
  std::function<gameState()> matchPhase;
  /// PlayAgainManager.hideOpponentButtons.
  std::function<void()> hideOpponentButtons;
  /// The shot-clock warning stops, CueController.timeWarningPlayed = false.
  std::function<void()> stopClockWarning;
  std::function<void()> youWin;
  /// Seconds since some fixed moment (pauseTime).
  std::function<double()> now;
};

class PauseManager {
 public:
  /// Seconds the opponent may stay away.
  static constexpr int kCountdownFrom = 30;

  explicit PauseManager(PauseScene& scene) : s_(scene) {}

  /// This app goes to the background (true) or comes back (false).
  void OnApplicationPause(bool pause);
  /// The player leaves the match.
  void ExitingGame();
  /// A call for this component's view: true when it was one of its messages.
  bool OnCall(const room::RemoteCall& call);
  void Update(double dt) { timers_.Update(dt); }

  pauseState State = pauseState::runing;
  bool canPauseOnFinish = false;
  bool wasPaused = false;
  bool isInteruptedState = false;
  double pauseTime = 0;
  bool PausePopupContainer = false;
  std::string waitClock;
  /// The cue controller component is enabled.
  bool cController = true;

 private:
  void OpponentPaused();
  void OpponentReconnect();
  void Countdown(int i);
  PauseScene& s_;
  MatchTimers timers_;
};

}  // namespace pool

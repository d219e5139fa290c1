#pragma once
// The match's start and end with the game server (the match screen's share of
// GamePlayUI): the entry fee before the break ("GameStart"), and at the result
// the play and win counts, the free spin's win count, the result report
// ("GameEnd", and "GameEndAI" against the computer), and the reply chain that
// queues the notices the lobby shows later (trophies, cups, level-ups,
// rank-ups) before the result screen. Plain logic over hooks; the match scene's
// MatchServerComponent, and online the match screens, drive it.
//
// One object lives per match scene and stays reachable after the scene is gone
// (MatchServerInstances), so a late reply still reaches the game state and the
// notices; the scene's hooks are dropped with the scene.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "server/game_requests.h"
#include "server/request_context.h"

namespace pool {

class Engine;
class GlobalInfo;
class Log;
class Player;
class Preferences;

/// What the result reply said, as the reply chain reads it (GamePlayUI.curPhp).
struct GameEndReply {
  int32_t coin_bonus = 0, mis_id = 0, cup_id = 0, cash_bonus = 0;
  int32_t levelBonus = 0, level = 0, rankBonus = 0, rankBonusType = 0, rank = 0;
};

/// The run's queue of notices for the lobby, as the match fills it.
struct MatchNotices {
  std::function<void(int32_t trophy, int32_t coinBonus)> trophy;
  std::function<void(int32_t cup, int32_t cashBonus)> cup;
  std::function<void(int32_t level, int32_t reward, bool inCash)> levelUp;
  std::function<void(int32_t rank, int32_t reward, bool inCash)> rankUp;
};

/// What the match's server share acts on; any hook may be empty.
struct MatchServerScene {
  GlobalInfo* info = nullptr;
  Player* player = nullptr;
  Preferences* prefs = nullptr;
  Log* log = nullptr;
  MatchNotices notices;
  /// The device's game server; an empty link plays the match unreported.
  GameServerLink server;
  /// Against the computer: the result goes to "GameEndAI" as well.
  bool computerOpponent = false;
  bool oneBall = false;
  /// Two players at one device: played for nothing, like practice.
  bool sharedDevice = false;

  /// The start may go on (the search's SetCanStart, or the table's start).
  std::function<void()> setCanStart;
  /// The start-failed panel.
  std::function<void()> showStartFailed;
  /// The local cue's ball effects (CueShotChecker.SendBallEffectCue).
  std::function<void(int32_t cueId)> sendBallEffectCue;
  /// The result screen: the watchdog's Finished and the flight back online.
  std::function<void()> onGameEnd;
  /// winnerEffect2 and the lobby's coin effect back home, shown or hidden.
  std::function<void(bool)> showLevelUpEffect;
  /// The free spin's check with the player's level and the new win count.
  std::function<void(int32_t level, int32_t wins)> checkWheelSpin;
  /// The bracket records the winner (a tournament match).
  std::function<void(int32_t win0)> setWinner;
  /// The bracket stage the result belongs to (0 outside tournaments).
  std::function<int32_t()> tournamentStage;
  /// The attribution service hears of a level reached.
  std::function<void(int32_t level)> levelCompleted;
};

class MatchServer : public Game::MatchScreen, public std::enable_shared_from_this<MatchServer> {
 public:
  /// Seconds the result screen waits for the result's reply before it shows anyway.
  static constexpr double kGameEndWaitSeconds = 10;
  /// The free spin's win count (local preference).
  static constexpr const char* kWinCountForSpin = "WinCountForSpin";

  explicit MatchServer(MatchServerScene scene) : s_(std::move(scene)) {}

  MatchServerScene& scene() { return s_; }
  /// The scene is gone: its hooks are dropped; replies still reach the game state and the notices.
  void Detach();

  /// Matches played for coins (not practice, not a shared device).
  bool Reported() const;
  /// The entry fee of a random or friend match (a tournament's was taken by its bracket).
  bool ChargesFee() const;

  /// The entry fee: sent once a match; practice and tournament matches start at once.
  void GameStart();
  void RecvGameStart(int status, Game::GameStart& php) override;

  /// The result `win0` (1 won, -1 lost) on this device: counted, reported, and
  /// the result screen follows the reply. Practice only shows the result screen.
  void GameEnd1(int win0);
  void RecvGameEnd(Game::GameEnd& php) override;
  void RecvGameEndFailed(Game::GameEnd& php) override;
  /// The result screen, once a result.
  void OnGameEnd();

  /// Frame time: the wait for the result's reply.
  void Update(double dt);

  /// The last result reply (GamePlayUI.curPhp).
  GameEndReply curPhp;
  /// The fee was charged for this match (the match may start).
  bool started() const { return state_ == State::Started || state_ == State::Ended; }
  bool startSent() const { return state_ != State::Idle; }
  bool resultSent() const { return resultSent_; }
  bool replyReceived() const { return replyReceived_; }
  bool resultShown() const { return resultShown_; }
  int gameStartsSent = 0, gameEndsSent = 0;

 private:
  enum class State { Idle, StartSent, Started, Ended };
  void ShowCup();
  void ShowLevelUp();
  void ShowRankup();
  void ShowLevelUpEffect(bool flag) {
    if (s_.showLevelUpEffect) s_.showLevelUpEffect(flag);
  }
  void Warn(const std::string& text) const;
  void Note(const std::string& text) const;

  MatchServerScene s_;
  State state_ = State::Idle;
  bool resultSent_ = false, replyReceived_ = false, resultShown_ = false, waiting_ = false;
  double waited_ = 0;
};

/// What the layers above give every match's server share (engine.Context<MatchServerHooks>()).
struct MatchServerHooks {
  std::function<void(int32_t level)> levelCompleted;
  std::function<void(int32_t level, int32_t wins)> checkWheelSpin;
  MatchNotices notices;
};

/// The match server share of the latest match scene on this device.
struct MatchServerInstances {
  /// Kept after its scene for late replies.
  std::shared_ptr<MatchServer> current;
  /// The one of the running match scene; null outside one.
  MatchServer* live = nullptr;
};

/// The match scene's driver: it makes the match's MatchServer when the scene
/// is built and, in a match without the online screens (against the computer
/// from the lobby, practice, a shared device), holds the table until the fee is
/// taken and reports the result once.
class MatchServerComponent : public Component {
 public:
  MatchServer& server() { return *server_; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  std::shared_ptr<MatchServer> server_;
  bool driving_ = false, endSeen_ = false;
};

/// The running match's server share; null outside a match scene.
MatchServer* MatchServerOf(Engine& engine);

}  // namespace pool

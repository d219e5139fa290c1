#pragma once
// What one device does in a tournament's bracket room during one visit of the
// chart: the entry fee and the room join with its retries, the seats, the
// bracket id, pairing and the 3 s count-down to the match, the late-start
// check, the results, the stage advance and the spectator; and, on the room's
// master, the seat filling with computer players, the computer pairs' results,
// the 15 s game watch, the stored results and the "MasterActive" hand-over.
//
// Plain C++ over the room client and a port for the game-server requests; the
// chart scene's component (ChartController) keeps one per visit, runs Update
// every fixed step and draws through the hooks. Times are engine seconds.
//
// Seats are handed out by the master alone: every other device asks for one
// ("RequestSeat") and the master answers with the seat's "CreateUser", so two
// devices that enter within the same moment never share a seat number.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "engine/room/room_client.h"
#include "rules/ai_levels.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "social/tournament.h"

namespace pool {

/// The game-server requests of the bracket. Every answer comes back on the main
/// thread; an empty optional is a failed transfer.
class BracketServer {
 public:
  using Result = std::pair<int32_t, int32_t>;  ///< (slot, winning slot)
  virtual ~BracketServer() = default;
  virtual void TournamentStart(int32_t entrance, std::function<void(int status, int32_t subCoin)> done) = 0;
  virtual void GetMaxTournamentId(std::function<void(std::optional<int32_t>)> done) = 0;
  /// A computer player's profile: user_id, Nickname, level, avatar, cue_id, table.
  virtual void GetAIInfo(int32_t aiid, std::function<void(std::optional<Profile>)> done) = 0;
  virtual void TournamentStartAI(int32_t aiid) = 0;
  virtual void SetTournamentGame(int32_t t_id, int32_t pos, int32_t game) = 0;
  virtual void SetTournamentWinner(int32_t t_id, int32_t pos, int32_t pos0) = 0;
  virtual void CheckTournamentGame(int32_t t_id, int32_t game, std::function<void(int32_t game, int32_t pos)> done) = 0;
  virtual void GetTournamentWinner(int32_t t_id, int32_t stage, std::function<void(std::optional<std::vector<Result>>)> done) = 0;
  virtual void GameEndAI(int32_t aiId, int32_t aiWin) = 0;
  /// A ball potted in a bracket match: the player's slot, its count, the ball's number.
  virtual void SetTournamentBall(int32_t t_id, int32_t pos, int32_t i, int32_t num) = 0;
  /// The bracket's stored potted balls, (slot, count, ball) each; no call on a failed transfer.
  using Ball = std::array<int32_t, 3>;
  virtual void GetTournamentBall(int32_t t_id, std::function<void(std::vector<Ball>)> done) = 0;
};

/// What the bracket asks of the screen and the app; each may be empty.
struct BracketHooks {
  std::function<void(int32_t slot)> showSlot;        ///< the slot view shows userList[slot]
  std::function<void(int32_t block)> showWinnerMark;
  std::function<void(int32_t block)> setInGame;      ///< the pair is being played
  std::function<void()> showBackButton;
  std::function<void()> openChart;                   ///< the chart may be shown
  std::function<void()> startFailed;                 ///< the entry fee was refused
  std::function<void()> showFinalWin;                ///< the champion popup
  std::function<void(const std::string& scene)> loadScene;
  std::function<void(const std::string& room, int players)> joinOrCreate;
  std::function<void()> leaveRoom;
  std::function<void()> firstTournament;             ///< the analytics event of a first tournament
  /// The entry is settled: the tier's pictures and prize label.
  std::function<void()> tierLoad;
  /// A potted ball of the player in `slot` ("SetBalls"): its count and number.
  std::function<void(int32_t slot, int32_t i, int32_t num)> setBall;
  /// The wall clock in 100-ns ticks; only what crosses the wire.
  std::function<int64_t()> wallTicks;
};

class BracketRoom {
 public:
  static constexpr int32_t kViewId = 910;
  static constexpr int kBlinkSteps = 150;        ///< fixed steps from pairing to the match
  static constexpr double kChartDelay = 2;       ///< the chart opens no sooner
  static constexpr double kSeatClaimDelay = 0.5;  ///< a joiner waits for the held seats first
  static constexpr double kSeatRetry = 3;         ///< a seat asked for and not given is asked again
  static constexpr double kGameWatch = 15;
  static constexpr double kMasterWatch = 5;
  static constexpr double kStageAdvanceDelay = 0.5;
  static constexpr int AIGAME_MIN_TIME = 90;   ///< seconds a computer pair plays at least
  static constexpr int AIGAME_MAX_TIME = 130;  ///< and less than this
  static constexpr double kFirstBackoff = 2;
  static constexpr double kMaxBackoff = 30;
  /// Draws of a computer id before the free ids are searched in order.
  static constexpr int kMaxIdDraws = 32;
  static constexpr size_t kMaxNicknameBytes = 64;
  /// A bracket-id or computer-profile request unanswered this long counts as failed.
  static constexpr double kRequestTimeout = 15;

  BracketRoom(room::RoomClient& client, Tournament& tournament, GlobalInfo& info, Player& player, AISettings& ai,
              BracketServer& server, Log& log, uint32_t seed);

  // ---- the visit ----
  /// The chart scene starts: the fee on the first visit, else the tier and the join.
  void Start(double now);
  /// Every fixed step (and every frame: timers run by the time given).
  void Update(double now);
  /// The fee's reply.
  void RecvTournamentStart(int status, int32_t subCoin);
  bool CanStart() const { return canStart; }

  // ---- room events ----
  void JoinTournament();
  void JoinTournamentFailed();
  void OnPlayerConnected();
  void OnPlayerDisconnected();
  void OnMasterClient(bool isLocal);
  void PauseGame(bool paused);
  /// One call on the bracket's view; a call of the wrong shape is logged and dropped.
  void OnCall(const room::RemoteCall& call);

  // ---- the chart's buttons ----
  /// The player gives the current pair to the partner and leaves for the lobby.
  void ExitFinal();

  // ---- state (read by the screen and the tests) ----
  bool isMatched = false;
  int blinkAnimation = 0;
  bool joined = false;
  bool paused = false;
  bool canStart = false;
  int pendingPlayers = 0;
  int joinAttempt = 0;
  std::set<int32_t> usedAIIds;
  BracketHooks hooks;

  bool IsMaster() const;
  /// The block's two slots hold computer players / a person.
  bool IsAIPlayers(int32_t block) const;
  bool IsRealPlayer(int32_t block) const;
  int32_t FirstRealPlayer(int32_t block) const;
  bool gameWatchRunning() const { return gameWatchAt_.has_value(); }
  bool seatFillRunning() const { return seatFillAt_.has_value() || aiRequestOut_; }

 private:
  void JoinRoomNow();
  void ClaimSeat();
  void AskForBracketId();
  /// The bracket id's reply: shared with the master's join time, or asked again later.
  void OnSetTID(std::optional<int32_t> id);
  void ScheduleSeatFill(double delay);
  void MakeRndUsers();
  void GetAIInfoCB(std::optional<Profile> reply, int32_t requested);
  int32_t DrawComputerId();
  int32_t NextFreeSeat() const;
  void SendSeat(int32_t seat, const Profile& p, bool computer);
  void CreateUser(const room::RemoteCall& call);
  void RequestSeat(const room::RemoteCall& call);
  void SetT_ID(const room::RemoteCall& call);
  void StartGame(const room::RemoteCall& call);
  void SetWinnerCall(const room::RemoteCall& call);
  void SetBalls(const room::RemoteCall& call);
  void ApplyResult(int32_t slot, int32_t winning);
  void SetOpponent();
  void PlayGame();
  void WaitNextTournament();
  void SetInGameForStage();
  void SetRndBalls();
  void StopRndBalls();
  void StartGameWatch();
  void GameMonitoring();
  void OnCheckGame(int32_t game, int32_t pos);
  void OnGetWinner(const std::optional<std::vector<BracketServer::Result>>& list);
  void MasterMonitoring();
  void SetRoomActiveMasterProperty(bool value);
  void LeftTournamentRoom();
  void Send(const std::string& name, room::CallTarget target, std::vector<room::RoomValue> args,
            room::Hold hold = room::Hold::Yes);
  int RecomputePending();
  /// `f` wrapped so that it does nothing once this visit has ended.
  template <class F>
  auto Guarded(F f) {
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
      if (alive.lock()) f(std::forward<decltype(args)>(args)...);
    };
  }
  int64_t WallTicks() const;

  room::RoomClient& client_;
  Tournament& t_;
  GlobalInfo& info_;
  Player& player_;
  AISettings& ai_;
  BracketServer& server_;
  Log& log_;
  std::mt19937 random_;

  double now_ = 0;
  double startedAt_ = 0;
  bool started_ = false;
  bool chartOpened_ = false;
  bool feeAsked_ = false;
  std::optional<double> seatClaimAt_;
  std::optional<double> seatRetryAt_;
  bool counted_ = false;
  std::optional<double> seatFillAt_;
  bool aiRequestOut_ = false;
  double aiBackoff_ = kFirstBackoff;
  int32_t assignedUpTo_ = -1;  // the highest seat this master handed out
  bool idRequestOut_ = false;
  double idAskedAt_ = 0;
  double aiAskedAt_ = 0;
  uint64_t aiRequestGen_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<double> idRetryAt_;
  double idBackoff_ = kFirstBackoff;
  bool pairWhenIdKnown_ = false;
  bool paired_ = false;
  std::array<std::optional<double>, Tournament::kBlocks> blockTimers_{};
  std::optional<double> gameWatchAt_;
  std::optional<double> masterWatchAt_;
  std::optional<double> stageAdvanceAt_;
  int32_t advancedStage_ = -1;  // the stage whose advance has run or waits
  bool finalShown_ = false;
  bool finalReported_ = false;
  bool ownResultSent_ = false;
};

}  // namespace pool

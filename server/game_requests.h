#pragma once
// Requests that report matches and tournament brackets (namespace Game): the
// entry fee at match start, the result at match end with the new balances,
// level and rank, the computer opponents' results and the bracket bookkeeping.
// What other screens hold (the rules' result, the bracket's id and stage) is
// given to the constructor by the sender, which builds the request at the
// moment it is sent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/net_base.h"
#include "server/request_context.h"

namespace pool::Game {

class GameStart;
class GameEnd;

/// One pocketed-ball entry of a bracket.
struct BallStatus {
  int32_t id = 0, pos = 0, i = 0, num = 0;
  void BindJson(JsonFields& f) {
    f("id", id);
    f("pos", pos);
    f("i", i);
    f("num", num);
  }
};

/// One decided bracket slot: slot `pos` was won by position `pos0`.
struct WinnerList {
  int32_t pos = 0, pos0 = 0;
  void BindJson(JsonFields& f) {
    f("pos", pos);
    f("pos0", pos0);
  }
};

/// The match screen, told of the start and end replies.
class MatchScreen {
 public:
  virtual ~MatchScreen() = default;
  /// `ok` is 1 after a reply, 0 after a failed transfer.
  virtual void RecvGameStart(int ok, GameStart& reply) = 0;
  virtual void RecvGameEnd(GameEnd& reply) = 0;
  /// The result was not recorded: the transfer failed or the reply could not be read.
  virtual void RecvGameEndFailed(GameEnd& /*request*/) {}
};

/// The bracket screen, told of the tournament start.
class BracketScreen {
 public:
  virtual ~BracketScreen() = default;
  virtual void RecvTournamentStart(int ok, int32_t subCoin) = 0;
};

/// The bracket stage whose final is stage 3.
inline constexpr int32_t kTournamentFinal = 3;

/// An entry fee at the current stake tier: what the match and tournament
/// starts share. The reply is the fee charged, taken off the coins. Signed.
class EntryFee : public NetDataAnalysisBase {
 public:
  std::vector<std::string> allparams() const override { return {"entrance=" + std::to_string(entrance_)}; }
  void BindJson(JsonFields& f) override;

  int32_t subCoin = 0;

 protected:
  explicit EntryFee(RequestContext& ctx);
  /// Fills `reply` (this request) and takes the fee off the coins; false when
  /// the filling stopped, and then nothing is charged.
  template <class R>
  bool Charge(NetIO& nio, R& reply);

 private:
  RequestContext& ctx_;
  int32_t entrance_;
};

/// The entry fee of a match; the reply is the fee charged. Signed.
class GameStart : public EntryFee {
 public:
  GameStart(RequestContext& ctx, std::weak_ptr<MatchScreen> script);
  std::string_view endpoint() const override { return "GameStart"; }
  bool Analysis(NetIO& nio) override;
  void Failure() override;

 private:
  std::weak_ptr<MatchScreen> script_;
};

/// The result of a match; the reply carries the new balances, points, level
/// and rank and any trophy or cup. Signed.
class GameEnd : public NetDataAnalysisBase {
 public:
  /// `win` is the rules' result for the local player (1 won), `trophy` the
  /// feat of the match (0 none, 1 to 3), `tournamentMatch` the bracket stage.
  GameEnd(RequestContext& ctx, std::weak_ptr<MatchScreen> script, int32_t win, int32_t trophy,
          int32_t tournamentMatch);
  std::string_view endpoint() const override { return "GameEnd"; }
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;
  void Failure() override;

  int32_t trophy_num = 0;  ///< trophy reported: 15, 16 or 0
  int32_t bet = 0;         ///< entrance reported

  int32_t coin_bonus = 0, mis_id = 0, levelBonus = 0, rankBonus = 0, rankBonusType = 0, crown = 0;
  int32_t level = 0, rank = 0, point = 0, maxPoint = 0;
  Reported<int32_t> coin, cash;
  std::string rankName = "Newbie";
  int32_t cup_id = 0, cash_bonus = 0;

 private:
  RequestContext& ctx_;
  std::weak_ptr<MatchScreen> script_;
  int32_t win_;
  bool tournament_;
};

/// A computer opponent's result; the reply is ignored.
class GameEndAI : public NetDataAnalysisBase {
 public:
  /// `ai_win` 1 when the computer won; `win` and `tournamentMatch` as for GameEnd.
  GameEndAI(const RequestContext& ctx, int32_t ai_id, int32_t ai_win, int32_t win, int32_t tournamentMatch);
  std::string_view endpoint() const override { return "GameEndAI"; }
  std::vector<std::string> allparams() const override;
  bool Analysis(NetIO& nio) override;

 private:
  int32_t aiId_, aiWin_, tournament_, entrance_;
};

/// The entry fee of a tournament. Signed.
class TournamentStart : public EntryFee {
 public:
  TournamentStart(RequestContext& ctx, std::weak_ptr<BracketScreen> script);
  std::string_view endpoint() const override { return "TournamentStart"; }
  bool Analysis(NetIO& nio) override;
  void Failure() override;

 private:
  std::weak_ptr<BracketScreen> script_;
};

/// A computer player seated in a bracket; reply and failure ignored.
class TournamentStartAI : public NetDataAnalysisBase {
 public:
  explicit TournamentStartAI(int32_t aiid) : aiid_(aiid) {}
  std::string_view endpoint() const override { return "TournamentStartAI"; }
  std::vector<std::string> allparams() const override { return {"aiid=" + std::to_string(aiid_)}; }
  bool Analysis(NetIO& nio) override;

 private:
  int32_t aiid_;
};

/// A new bracket id.
class GetMaxTournamentId : public NetDataAnalysisBase {
 public:
  explicit GetMaxTournamentId(std::function<void(int32_t)> onSetTID) : onSetTID_(std::move(onSetTID)) {}
  std::string_view endpoint() const override { return "GetMaxTournamentId"; }
  std::vector<std::string> allparams() const override { return {}; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  int32_t t_id = 0;

 private:
  std::function<void(int32_t)> onSetTID_;
};

/// Whether a bracket game goes on: the reply's `pos` is -1 while it does.
class CheckTournamentGame : public NetDataAnalysisBase {
 public:
  CheckTournamentGame(int32_t t_id, int32_t game, std::function<void(int32_t game, int32_t pos)> onCheckGame)
      : t_id_(t_id), game_(game), onCheckGame_(std::move(onCheckGame)) {}
  std::string_view endpoint() const override { return "CheckTournamentGame"; }
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  int32_t pos = 0;

 private:
  int32_t t_id_, game_;
  std::function<void(int32_t, int32_t)> onCheckGame_;
};

/// The pocketed balls of a bracket, each passed on as the room message "SetBalls".
class GetTournamentBall : public NetDataAnalysisBase {
 public:
  GetTournamentBall(int32_t t_id, std::function<void(int32_t pos, int32_t i, int32_t num)> sendSetBalls)
      : t_id_(t_id), sendSetBalls_(std::move(sendSetBalls)) {}
  std::string_view endpoint() const override { return "GetTournamentBall"; }
  std::vector<std::string> allparams() const override { return {"t_id=" + std::to_string(t_id_)}; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  std::vector<BallStatus> ballStatus{BallStatus{}};

 private:
  int32_t t_id_;
  std::function<void(int32_t, int32_t, int32_t)> sendSetBalls_;
};

/// A bracket write whose reply is ignored: "t_id" then the given items.
class BracketWrite : public NetDataAnalysisBase {
 public:
  bool Analysis(NetIO& nio) override;
};

/// A pocketed ball of a bracket player.
class SetTournamentBall : public BracketWrite {
 public:
  SetTournamentBall(int32_t t_id, int32_t pos, int32_t i, int32_t num) : t_id_(t_id), pos_(pos), i_(i), num_(num) {}
  std::string_view endpoint() const override { return "SetTournamentBall"; }
  std::vector<std::string> allparams() const override;

 private:
  int32_t t_id_, pos_, i_, num_;
};

/// A seated player starts a bracket game.
class SetTournamentGame : public BracketWrite {
 public:
  SetTournamentGame(int32_t t_id, int32_t pos, int32_t game) : t_id_(t_id), pos_(pos), game_(game) {}
  std::string_view endpoint() const override { return "SetTournamentGame"; }
  std::vector<std::string> allparams() const override;

 private:
  int32_t t_id_, pos_, game_;
};

/// A bracket slot decided: slot `pos` won by position `pos0`.
class SetTournamentWinner : public BracketWrite {
 public:
  SetTournamentWinner(int32_t t_id, int32_t pos, int32_t pos0) : t_id_(t_id), pos_(pos), pos0_(pos0) {}
  std::string_view endpoint() const override { return "SetTournamentWinner"; }
  std::vector<std::string> allparams() const override;

 private:
  int32_t t_id_, pos_, pos0_;
};

/// The decided slots of a bracket stage.
class GetTournamentWinner : public NetDataAnalysisBase {
 public:
  GetTournamentWinner(int32_t t_id, int32_t tournamentMatch,
                      std::function<void(const std::vector<WinnerList>&)> onGetWinner)
      : t_id_(t_id), tournamentMatch_(tournamentMatch), onGetWinner_(std::move(onGetWinner)) {}
  std::string_view endpoint() const override { return "GetTournamentWinner"; }
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  std::vector<WinnerList> winnerList{WinnerList{}};

 private:
  int32_t t_id_, tournamentMatch_;
  std::function<void(const std::vector<WinnerList>&)> onGetWinner_;
};

}  // namespace pool::Game

#pragma once
// The bracket's game-server requests through the app's request hub. Requests
// whose reply carries no callback of its own still report a failed transfer,
// so the bracket can ask again.

#include <memory>

#include "rules/player.h"
#include "server/net_base.h"
#include "server/request_context.h"
#include "social/bracket_room.h"
#include "social/tournament.h"

namespace pool {

class NetBracketServer : public BracketServer {
 public:
  /// Everything given outlives this object; replies after its end are dropped.
  NetBracketServer(Net& net, RequestContext& ctx, const Tournament& tournament, const Player& player);
  ~NetBracketServer() override;

  void TournamentStart(int32_t entrance, std::function<void(int status, int32_t subCoin)> done) override;
  void GetMaxTournamentId(std::function<void(std::optional<int32_t>)> done) override;
  void GetAIInfo(int32_t aiid, std::function<void(std::optional<Profile>)> done) override;
  void TournamentStartAI(int32_t aiid) override;
  void SetTournamentGame(int32_t t_id, int32_t pos, int32_t game) override;
  void SetTournamentWinner(int32_t t_id, int32_t pos, int32_t pos0) override;
  void CheckTournamentGame(int32_t t_id, int32_t game, std::function<void(int32_t game, int32_t pos)> done) override;
  void GetTournamentWinner(int32_t t_id, int32_t stage,
                           std::function<void(std::optional<std::vector<Result>>)> done) override;
  void GameEndAI(int32_t aiId, int32_t aiWin) override;
  void SetTournamentBall(int32_t t_id, int32_t pos, int32_t i, int32_t num) override;
  void GetTournamentBall(int32_t t_id, std::function<void(std::vector<Ball>)> done) override;

 private:
  class FeeReceiver;
  Net& net_;
  RequestContext& ctx_;
  const Tournament& t_;
  const Player& player_;
  std::shared_ptr<FeeReceiver> fee_;
};

}  // namespace pool

/*
 * Turns each call on the bracket's server interface into one request object and hands it to the
 * hub through net_.SendMsg. Where the caller has to learn of a failed transfer, a small subclass
 * in the anonymous namespace keeps the callback and answers with nullopt from Failure. Replies are
 * also reshaped there, from the request's own types into Profile, Result and Ball. The start of a
 * tournament is the exception: its answer comes back through the FeeReceiver held in fee_.
 */
#include "social/net_bracket_server.h"

#include "server/game_requests.h"
#include "server/user_requests.h"

namespace pool {

namespace {

class BracketIdRequest : public Game::GetMaxTournamentId {
 public:
  // The base is built before done_, so the lambda takes its copy first and the move afterwards
  // leaves that copy intact. Both copies are needed, one for the reply and one for Failure.
  explicit BracketIdRequest(std::function<void(std::optional<int32_t>)> done)
      : Game::GetMaxTournamentId([done](int32_t id) { done(id); }), done_(std::move(done)) {}
  void Failure() override { done_(std::nullopt); }

 private:
  std::function<void(std::optional<int32_t>)> done_;
};

class ComputerProfileRequest : public UserManager::GetAIInfo {
 public:
  ComputerProfileRequest(int32_t aiid, std::function<void(std::optional<Profile>)> done)
      : UserManager::GetAIInfo(
            [done](UserManager::GetAIInfo& r) {
              Profile p;
              p.user_id = r.aiuser_id;
              p.Nickname = r.NickName;
              p.level = r.level;
              p.avatar = r.avatar;
              p.cue_id = r.cue;
              p.table = Profile::TableInfo(r.tColor, r.tFrame, r.tPattern);
              // Marks the profile as a computer player's, since the reply's fields are copied into
              // an ordinary Profile.
              p.ai = true;
              done(p);
            },
            aiid),
        done_(std::move(done)) {}
  void Failure() override { done_(std::nullopt); }

 private:
  std::function<void(std::optional<Profile>)> done_;
};

class StoredResultsRequest : public Game::GetTournamentWinner {
 public:
  // An empty vector means the reply listed no winners, while nullopt means the transfer failed, so
  // callers must keep the two apart.
  StoredResultsRequest(int32_t t_id, int32_t stage, std::function<void(std::optional<std::vector<BracketServer::Result>>)> done)
      : Game::GetTournamentWinner(t_id, stage,
                                  [done](const std::vector<Game::WinnerList>& list) {
                                    std::vector<BracketServer::Result> out;
                                    for (const Game::WinnerList& w : list) out.push_back({w.pos, w.pos0});
                                    done(out);
                                  }),
        done_(std::move(done)) {}
  void Failure() override { done_(std::nullopt); }

 private:
  std::function<void(std::optional<std::vector<BracketServer::Result>>)> done_;
};

// The request hands the entries over one by one, in order; the list goes on
// once it is done with them (an unreadable reply gives an empty list).
class StoredBallsRequest : public Game::GetTournamentBall {
 public:
  // The list is made here and passed on because the base constructor's callback needs it before
  // the member list_ exists.
  StoredBallsRequest(int32_t t_id, std::function<void(std::vector<BracketServer::Ball>)> done)
      : StoredBallsRequest(t_id, std::move(done), std::make_shared<std::vector<BracketServer::Ball>>()) {}
  // The base call fills list_ through the per-entry callback, so done_ may run only after it. The
  // base's result is returned unchanged.
  bool Analysis(NetIO& nio) override {
    const bool handled = Game::GetTournamentBall::Analysis(nio);
    done_(*list_);
    return handled;
  }

 private:
  // The lambda's copy of the pointer is taken before list_ receives the other by move, so both
  // refer to the same vector.
  StoredBallsRequest(int32_t t_id, std::function<void(std::vector<BracketServer::Ball>)> done,
                     std::shared_ptr<std::vector<BracketServer::Ball>> list)
      : Game::GetTournamentBall(t_id, [list](int32_t pos, int32_t i, int32_t num) { list->push_back({pos, i, num}); }),
        done_(std::move(done)), list_(std::move(list)) {}
  std::function<void(std::vector<BracketServer::Ball>)> done_;
  std::shared_ptr<std::vector<BracketServer::Ball>> list_;
};

}  // namespace

// Passes the start reply on to a plain callback. There is one slot, so a later TournamentStart
// replaces the callback of an earlier one.
class NetBracketServer::FeeReceiver : public Game::BracketScreen {
 public:
  void RecvTournamentStart(int ok, int32_t subCoin) override {
    if (done) done(ok, subCoin);
  }
  std::function<void(int, int32_t)> done;
};

NetBracketServer::NetBracketServer(Net& net, RequestContext& ctx, const Tournament& tournament, const Player& player)
    : net_(net), ctx_(ctx), t_(tournament), player_(player), fee_(std::make_shared<FeeReceiver>()) {}

NetBracketServer::~NetBracketServer() = default;

void NetBracketServer::TournamentStart(int32_t, std::function<void(int, int32_t)> done) {
  // The request takes the entrance from the chosen tier itself.
  fee_->done = std::move(done);
  // The callback is stored before sending, so it is in place whenever the reply arrives.
  net_.SendMsg(std::make_unique<Game::TournamentStart>(ctx_, fee_));
}

void NetBracketServer::GetMaxTournamentId(std::function<void(std::optional<int32_t>)> done) {
  net_.SendMsg(std::make_unique<BracketIdRequest>(std::move(done)));
}

void NetBracketServer::GetAIInfo(int32_t aiid, std::function<void(std::optional<Profile>)> done) {
  net_.SendMsg(std::make_unique<ComputerProfileRequest>(aiid, std::move(done)));
}

void NetBracketServer::TournamentStartAI(int32_t aiid) { net_.SendMsg(std::make_unique<Game::TournamentStartAI>(aiid)); }

void NetBracketServer::SetTournamentGame(int32_t t_id, int32_t pos, int32_t game) {
  net_.SendMsg(std::make_unique<Game::SetTournamentGame>(t_id, pos, game));
}

void NetBracketServer::SetTournamentWinner(int32_t t_id, int32_t pos, int32_t pos0) {
  net_.SendMsg(std::make_unique<Game::SetTournamentWinner>(t_id, pos, pos0));
}

void NetBracketServer::CheckTournamentGame(int32_t t_id, int32_t game, std::function<void(int32_t, int32_t)> done) {
  net_.SendMsg(std::make_unique<Game::CheckTournamentGame>(t_id, game, std::move(done)));
}

void NetBracketServer::GetTournamentWinner(int32_t t_id, int32_t stage,
                                           std::function<void(std::optional<std::vector<Result>>)> done) {
  net_.SendMsg(std::make_unique<StoredResultsRequest>(t_id, stage, std::move(done)));
}

void NetBracketServer::GameEndAI(int32_t aiId, int32_t aiWin) {
  // The win flag and the match state come from the referenced player and tournament as they stand
  // at this call, not as they were at construction, so call it before either is reset.
  net_.SendMsg(std::make_unique<Game::GameEndAI>(ctx_, aiId, aiWin, player_.win, t_.TournamentMatch));
}

void NetBracketServer::SetTournamentBall(int32_t t_id, int32_t pos, int32_t i, int32_t num) {
  net_.SendMsg(std::make_unique<Game::SetTournamentBall>(t_id, pos, i, num));
}

void NetBracketServer::GetTournamentBall(int32_t t_id, std::function<void(std::vector<Ball>)> done) {
  net_.SendMsg(std::make_unique<StoredBallsRequest>(t_id, std::move(done)));
}

}  // namespace pool

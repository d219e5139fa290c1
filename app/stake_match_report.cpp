#include "app/stake_match_report.h"

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "match/match_table.h"
#include "rules/player.h"
#include "server/game_requests.h"
#include "server/global_info.h"
#include "shop/free_spin_handler.h"
#include "shop/rewards/notices.h"

namespace pool {

// The replies write the balances into the game state themselves; a failed
// start is logged (the match is played, and its result still sent).
struct StakeMatchReport::Replies : Game::MatchScreen {
  Replies(Log& log, NotificationListener& notices) : log(log), notices(notices) {}
  void RecvGameStart(int ok, Game::GameStart& reply) override {
    if (ok == 0) log.Warning("stake match: the entry fee was not confirmed by the game server");
    else log.Info("stake match: entry fee " + std::to_string(reply.subCoin));
  }
  void RecvGameEnd(Game::GameEnd& reply) override {
    log.Info("stake match: result recorded, coins now " + std::to_string(reply.coin.value));
    // The level milestones go to the attribution service.
    if (reply.levelBonus > 0 && levelUp) levelUp(reply.level);
    // The achievements the result brings, for the lobby's notices; their
    // bonuses are already in the balances the reply set.
    if (reply.coin_bonus > 0) notices.AddTrophy(reply.mis_id, reply.coin_bonus, log);
    if (reply.cup_id > 0) notices.AddCup(reply.cup_id, reply.cash_bonus, log);
    if (reply.levelBonus > 0) notices.AddLevelUp(reply.level, reply.levelBonus, false);
    if (reply.rankBonus > 0) notices.AddRankUp(reply.rank, reply.rankBonus, reply.rankBonusType == 1, log);
  }
  Log& log;
  NotificationListener& notices;
  std::function<void(int32_t)> levelUp;
};

StakeMatchReport::StakeMatchReport() = default;
StakeMatchReport::~StakeMatchReport() = default;

void StakeMatchReport::OnFrameEnd() {
  Engine& e = engine();
  const ShotInstances& shot = e.Context<ShotInstances>();
  if (shot.cueController != match_) {
    // A new match scene (or none): a new match to report.
    match_ = shot.cueController;
    started_ = ended_ = false;
  }
  GlobalInfo& info = e.Context<GlobalInfo>();
  if (match_ == nullptr || !info.IsPlay1vs1()) return;
  AccountServices* services = e.Context<AccountHub>().services.get();
  if (services == nullptr) return;
  if (!replies_) {
    replies_ = std::make_shared<Replies>(e.log(), e.Context<NotificationListener>());
    replies_->levelUp = [&e](int32_t level) {
      if (KochavaEventSender* k = KochavaEventSender::instance(e)) k->SendLevelCompletedEvent(level);
    };
  }
  RequestContext& ctx = services->context();
  if (!started_ && match_->started) {
    started_ = true;
    services->net().SendMsg(std::make_unique<Game::GameStart>(ctx, replies_));
  }
  const int win = e.Context<Player>().win;
  if (started_ && !ended_ && win != 0) {
    ended_ = true;
    if (PromoStandardEvents* a = PromoStandardEvents::pInstance(e)) a->LevelCompleted(info.bet_index);
    services->net().SendMsg(std::make_unique<Game::GameEnd>(ctx, replies_, win, 0, 0));
    // The computer's own record counts only matches against the computer.
    if (info.opponentProfile.ai)
      services->net().SendMsg(
          std::make_unique<Game::GameEndAI>(ctx, info.opponentProfile.user_id, win < 0 ? 1 : 0, win, 0));
    // A won stake match counts toward the free spin (practice does not reach here).
    if (win > 0) CountWinForFreeSpin(e);
    if (GameManager* manager = GameManager::instance(e)) {
      manager->gameWon = win > 0;
      // Back in the lobby the stake panel opens again, once the first tutorial is behind.
      if (manager->isTutorialShown) manager->isCameFromGame = true;
    }
  }
}

}  // namespace pool

#include "app/stake_match_report.h"

#include "app/analytics_events.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "match/match_server.h"
#include "match/match_table.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shop/free_spin_handler.h"
#include "shop/rewards/notices.h"

namespace pool {

void StakeMatchReport::OnCreate() {
  Engine* device = &engine();
  MatchServerHooks& hooks = engine().Context<MatchServerHooks>();
  // The level milestones of the match's result go to the attribution service.
  hooks.levelCompleted = [device](int32_t level) {
    if (KochavaEventSender* k = KochavaEventSender::instance(*device)) k->SendLevelCompletedEvent(level);
  };
  // A counted win checks the free spin with the new count.
  hooks.checkWheelSpin = [device](int32_t level, int32_t wins) { CheckWheelSpinAfterWin(*device, level, wins); };
  // The achievements the result brings go to the run's notices for the lobby.
  hooks.notices.trophy = [device](int32_t id, int32_t bonus) {
    device->Context<NotificationListener>().AddTrophy(id, bonus, device->log());
  };
  hooks.notices.cup = [device](int32_t id, int32_t bonus) {
    device->Context<NotificationListener>().AddCup(id, bonus, device->log());
  };
  hooks.notices.levelUp = [device](int32_t level, int32_t bonus, bool cash) {
    device->Context<NotificationListener>().AddLevelUp(level, bonus, cash);
  };
  hooks.notices.rankUp = [device](int32_t rank, int32_t bonus, bool cash) {
    device->Context<NotificationListener>().AddRankUp(rank, bonus, cash, device->log());
  };
}

void StakeMatchReport::OnRemove() { engine().Context<MatchServerHooks>() = MatchServerHooks{}; }

void StakeMatchReport::OnFrameEnd() {
  Engine& e = engine();
  const ShotInstances& shot = e.Context<ShotInstances>();
  if (shot.cueController != match_) {
    // A new match scene (or none): a new match to watch.
    match_ = shot.cueController;
    ended_ = false;
  }
  GlobalInfo& info = e.Context<GlobalInfo>();
  if (match_ == nullptr || !info.IsPlay1vs1()) return;
  const int win = e.Context<Player>().win;
  if (ended_ || win == 0) return;
  ended_ = true;
  if (PromoStandardEvents* a = PromoStandardEvents::pInstance(e)) a->LevelCompleted(info.bet_index);
  if (GameManager* manager = GameManager::instance(e)) {
    manager->gameWon = win > 0;
    // Back in the lobby the stake panel opens again, once the first tutorial is behind.
    if (manager->isTutorialShown) manager->isCameFromGame = true;
  }
}

}  // namespace pool

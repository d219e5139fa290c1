#include "match/online_match_component.h"

#include "engine/engine.h"
#include "match/match_table.h"
#include "match/room_manager.h"
#include "server/global_info.h"

namespace pool {

double OnlineMatchComponent::Now() const { return static_cast<double>(engine().clock().micros()) / 1e6; }

void OnlineMatchComponent::OnFirstFrame() {
  Engine& e = engine();
  MatchTable* table = object().Get<MatchTable>();
  manager_ = RoomManagerComponent::Find(e);
  if (!table || !manager_) return;
  Player& player = e.Context<Player>();
  online_ = std::make_unique<OnlineMatch>(manager_->client(), table->cueController(), table->cueShotChecker(), player,
                                          table->table(), e.log());
  online_->Update(Now());
  manager_->hooks.onMatchCall = [this](const room::RemoteCall& call) {
    online_->Update(Now());
    online_->Receive(call);
  };
  manager_->hooks.syncFrame = [this] { online_->SyncFrame(); };
  // Each device racks with its own draws; the breaker's table is the one both play.
  if (e.Context<GlobalInfo>().IsFriendMatch() && player.player_type == PLAYER_TYPE::MASTER) online_->SyncFrame();
}

void OnlineMatchComponent::OnFrame() {
  if (online_) online_->Update(Now());
}

void OnlineMatchComponent::OnRemove() {
  // The manager outlives the scene: its hooks must not reach this link any more.
  if (manager_ && RoomManagerComponent::Find(engine()) == manager_) {
    manager_->hooks.onMatchCall = nullptr;
    manager_->hooks.syncFrame = nullptr;
  }
  online_.reset();
  manager_ = nullptr;
}

}  // namespace pool

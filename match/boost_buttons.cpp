#include "match/boost_buttons.h"

#include "engine/engine.h"
#include "match/match_table.h"
#include "match/room_manager.h"
#include "server/net_base.h"
#include "server/request_context.h"
#include "server/shop_requests.h"

namespace pool {

namespace {

// The room manager's hook for calls to other views: the router first, then
// whatever handled them before (the table's online link). A named type, so a
// scene can see whether the hook is already this one.
struct RouterHook {
  MatchCallRouter* router;
  std::function<void(const room::RemoteCall&)> before;
  void operator()(const room::RemoteCall& call) const {
    if (!router->Dispatch(call) && before) before(call);
  }
};

}  // namespace

MatchCallRouter& MatchCalls(Engine& engine) {
  MatchCallRouter& router = engine.Context<MatchCallRouter>();
  // The table's online link sets the hook anew for each match scene: hang the
  // router in front of it again then.
  if (RoomManager* manager = RoomManagerComponent::Find(engine))
    if (manager->hooks.onMatchCall.target<RouterHook>() == nullptr)
      manager->hooks.onMatchCall = RouterHook{&router, manager->hooks.onMatchCall};
  return router;
}

BoostButtons::BoostButtons() = default;
BoostButtons::~BoostButtons() = default;

void BoostButtons::OnFirstFrame() {
  Engine& e = engine();
  const ShotInstances& shot = e.Context<ShotInstances>();
  if (shot.cueController == nullptr) {
    e.log().Warning("boosts: no match table in this scene");
    return;
  }
  scene_.info = &e.Context<GlobalInfo>();
  scene_.player = &e.Context<Player>();
  scene_.cue = shot.cueController;
  scene_.hud = shot.hud;
  scene_.log = &e.log();
  scene_.layout4x3 = shot.cueController->settings.screenType == 1;
  if (RoomManager* manager = RoomManagerComponent::Find(e)) scene_.room = MatchRoomLink{&manager->client(), &e.log()};
  scene_.clickSound = shot.hud->clickSound;
  CueController* cue = shot.cueController;
  if (!scene_.gameStarted) scene_.gameStarted = [cue] { return cue->started; };
  scene_.setBoosts = [&e](int32_t id, int32_t change) {
    const GameServerLink& link = e.Context<GameServerLink>();
    Net* net = link.Hub();
    RequestContext* ctx = link.Context();
    if (net == nullptr || ctx == nullptr) {
      e.log().Warning("boosts: no game server to hear of boost " + std::to_string(id));
      return;
    }
    net->SendMsg(std::make_unique<ShopNet::SetBoosts>(*ctx, id, change));
  };
  hud_ = std::make_unique<HudBoosts>(scene_);
  panel_ = std::make_unique<ShowBoostBtns>(scene_, e.Context<InMatchPanels>(), *hud_);
  panel_->Start();
  if (MatchTable* table = e.FindComponent<MatchTable>())
    if (ComputerOpponent* computer = table->computer()) computer->onAILongLine = [this] { hud_->OnAILongLine(); };
  receiverKey_ = MatchCalls(e).Add(match_views::kGamePlayUI,
                                   [this](const room::RemoteCall& call) { return hud_->OnCall(call); });
  e.Context<BoostInstances>() = BoostInstances{panel_.get(), hud_.get()};
}

void BoostButtons::OnRemove() {
  Engine& e = engine();
  if (receiverKey_ != 0) e.Context<MatchCallRouter>().Remove(receiverKey_);
  receiverKey_ = 0;
  BoostInstances& instances = e.Context<BoostInstances>();
  if (instances.panel == panel_.get()) instances = BoostInstances{};
}

}  // namespace pool

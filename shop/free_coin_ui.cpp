/*
 * A click on the button sends an AddCoin request that carries the panel's adapter, and the outcome
 * comes back through that adapter into the waiting state or a dialog. The button and the two
 * containers follow one flag, getFreestate, which changes only in SetActiveState. Nothing here
 * counts the wait down: SetFreeCoinTime just formats the seconds it is given, and
 * SetActiveState(true) ends the wait.
 */
#include "shop/free_coin_ui.h"

#include <cmath>
#include <cstdio>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/request_context.h"
#include "server/user_requests.h"
#include "shop/reward_ports.h"

namespace pool {

namespace {
constexpr const char* kNoConnection = "Connection is not available. Try again later.";
constexpr int32_t kFreeCoins = 50;
}  // namespace

class FreeCoinUI::Panel : public UserManager::FreeCoinPanel {
 public:
  explicit Panel(FreeCoinUI& ui) : ui_(ui) {}
  void FreeAddSuccessfull() override { ui_.FreeAddSuccessfull(); }
  void FreeAddFailure() override { ui_.FreeAddFailure(); }

 private:
  FreeCoinUI& ui_;
};

void FreeCoinUI::OnCreate() { panel_ = std::make_shared<Panel>(*this); }

// The adapter keeps a plain reference to this component, so it has to go no later than the
// component does.
void FreeCoinUI::OnRemove() { panel_.reset(); }

void FreeCoinUI::OnFirstFrame() {
  // Wired at the first frame, when the scene has set the button.
  if (getFreeCoin != nullptr)
    getFreeCoin->onClick.Listen([this] {
      if (isLive()) handleButtonClicked();
    });
}

void FreeCoinUI::OnDeactivate() {
  if (freeCoinAnimation != nullptr) freeCoinAnimation->SetActive(false);
}

void FreeCoinUI::handleButtonClicked() {
  RewardPorts& p = engine().Context<RewardPorts>();
  RequestContext* ctx = p.context ? p.context() : nullptr;
  // Without a context or a send port the player gets the same dialog as after a failed transfer,
  // and the button stays usable.
  if (ctx == nullptr || !p.send) {
    engine().log().Warning("free coins: no game server; nothing is asked for");
    if (p.message) p.message(kNoConnection);
    return;
  }
  p.send(std::make_unique<UserManager::AddCoin>(*ctx, kFreeCoins, 1, panel_));
}

void FreeCoinUI::FreeAddSuccessfull() {
  if (freeCoinAnimation != nullptr) {
    // Hiding it first makes the next call a real change even if the animation still shows from an
    // earlier credit.
    freeCoinAnimation->SetActive(false);
    freeCoinAnimation->SetActive(true);
  }
  SetActiveState(false);
}

void FreeCoinUI::FreeAddFailure() {
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.message) p.message(kNoConnection);
}

void FreeCoinUI::SetActiveState(bool state) {
  // The flag starts as true, so a first call with true touches nothing; the scene must therefore
  // start with the waiting container hidden.
  if (state == getFreestate) return;
  getFreestate = state;
  if (getFreeCoin != nullptr) getFreeCoin->interactable = state;
  if (canGetFreeContainer != nullptr) canGetFreeContainer->SetActive(state);
  if (waitToGetFreeContainer != nullptr) waitToGetFreeContainer->SetActive(!state);
}

void FreeCoinUI::SetFreeCoinTime(float seconds) {
  if (getFreeCountTime == nullptr) return;
  // Negative input counts as 0, and fractions are cut: 59.7 becomes 59.
  const long whole = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
  char text[32];
  // The minutes and seconds parts: an hour and more shows only what is past the hour.
  std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60 % 60, whole % 60);
  getFreeCountTime->text = text;
}

}  // namespace pool

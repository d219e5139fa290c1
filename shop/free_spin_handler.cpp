/*
 * Turns counted wins into a free spin along two paths that share the preferences and both end in
 * FreeAvailable. A counted win raises the stored count and grants the spin when no wins are left
 * to go. The lobby handler reads the same count on its first frame and, if the rule passes, resets
 * it, grants the spin and opens the wheel. Only the lobby path resets the count.
 */
#include "shop/free_spin_handler.h"

#include "engine/engine.h"
#include "server/global_info.h"
#include "shop/prize_wheels.h"
#include "shop/reward_ports.h"
#include "shop/rewards/free_spin.h"

namespace pool {

namespace {
constexpr const char* kWinCount = "WinCountForSpin";
constexpr const char* kWinLeft = "WinLeft";

// Kept in the engine's context rather than in a global, so each engine has its own current
// handler.
struct Statics {
  PopUpHandler* instance = nullptr;
};
}  // namespace

void FreeAvailable(Engine& engine) {
  engine.Context<GlobalInfo>().myProfile.FreeSpin = true;
  RewardPorts& p = engine.Context<RewardPorts>();
  if (p.SetSpin) p.SetSpin();
}

void CheckWheelSpinAfterWin(Engine& engine, int32_t level, int32_t wins) {
  engine.prefs().SetInt(kWinLeft, FreeSpinRule::WinLeft(level, wins));
  if (engine.prefs().GetInt(kWinLeft, 0) <= 0) FreeAvailable(engine);
}

void CountWinForFreeSpin(Engine& engine) {
  const int32_t count = engine.prefs().GetInt(kWinCount, 0) + 1;
  engine.prefs().SetInt(kWinCount, count);
  CheckWheelSpinAfterWin(engine, engine.Context<GlobalInfo>().myProfile.level, count);
}

PopUpHandler* PopUpHandler::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void PopUpHandler::OnCreate() { engine().Context<Statics>().instance = this; }

void PopUpHandler::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // A newer handler may have registered since, and an older one that leaves must not clear it.
  if (s.instance == this) s.instance = nullptr;
}

void PopUpHandler::CheckWheelSpinAfterLogin(int32_t playerLevel, int32_t playerWin) {
  engine().prefs().SetInt(kWinLeft, FreeSpinRule::WinLeft(playerLevel, playerWin));
}

void PopUpHandler::GetData() {
  RewardPorts& p = engine().Context<RewardPorts>();
  // A missing login port counts as logged out.
  if (!p.loggedIn || !p.loggedIn()) return;
  // Must be loaded before the check below, which judges this member and not the stored count.
  winCount = engine().prefs().GetInt(kWinCount, 0);
  const int32_t level = engine().Context<GlobalInfo>().myProfile.level;
  CheckWheelSpinAfterLogin(level, winCount);
  ShowFreeSpinAvailablePopUp(level);
}

bool PopUpHandler::ShowFreeSpinAvailablePopUp(int32_t playerLevel) {
  if (!FreeSpinRule::LobbyCheckPasses(playerLevel, winCount)) return false;
  // The stored count and the member are cleared together, so the next check starts from zero wins
  // whichever of them it uses.
  engine().prefs().SetInt(kWinCount, 0);
  winCount = 0;
  FreeAvailable(engine());
  RewardPorts& p = engine().Context<RewardPorts>();
  if (p.openWheel) p.openWheel(static_cast<int32_t>(WheelType::Free));
  return true;
}

}  // namespace pool

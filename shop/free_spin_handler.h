#pragma once
// The free spin earned by wins, on the device: the counted win at a match's
// end, the wins still needed after login, and the lobby's check that resets
// the count and opens the free wheel. The counts live in the preferences
// ("WinCountForSpin", "WinLeft"), so they belong to the device.

#include <cstdint>

#include "engine/component.h"

namespace pool {

class Engine;

/// Sets the free spin and posts the four flags.
void FreeAvailable(Engine& engine);
/// "WinLeft" = need - wins; with 0 or less left the free spin is granted.
void CheckWheelSpinAfterWin(Engine& engine, int32_t level, int32_t wins);
/// A won match that counts (not one against the computer in practice): the
/// count goes up by one and the check above runs.
void CountWinForFreeSpin(Engine& engine);

class PopUpHandler : public Component {
 public:
  int32_t winCount = 0;

  static PopUpHandler* instance(Engine& engine);

  /// After login: "WinLeft" = need - wins, nothing granted.
  void CheckWheelSpinAfterLogin(int32_t playerLevel, int32_t playerWin);
  /// The lobby's check, while logged in.
  void GetData();
  /// Passes once the count reaches or passes the need: count reset, spin
  /// granted, wheel opened on the free page. True when it passed.
  bool ShowFreeSpinAvailablePopUp(int32_t playerLevel);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override { GetData(); }
  void OnRemove() override;
};

}  // namespace pool

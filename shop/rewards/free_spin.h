#pragma once
// The free spin earned by wins: how many counted wins a level needs, the wins
// still needed, and the lobby's grant check. Plain logic over the two counts
// the device keeps in its preferences.

#include <cstdint>

namespace pool {

struct FreeSpinRule {
  /// Wins a free spin needs: 5 up to level 15, 7 from level 16.
  static int32_t WinsNeeded(int32_t level) { return level <= 15 ? 5 : 7; }
  /// What "WinLeft" holds after `wins` counted wins; 0 or less means the spin is due.
  static int32_t WinLeft(int32_t level, int32_t wins) { return WinsNeeded(level) - wins; }
  /// The lobby's check: the count has reached or passed the need. (An exact
  /// match alone let a count that skipped the need grant a spin after every
  /// later win and never reset.)
  static bool LobbyCheckPasses(int32_t level, int32_t wins) { return wins >= WinsNeeded(level); }
};

}  // namespace pool

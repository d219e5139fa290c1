#pragma once
// Developer aids: the key C counts a win toward the free spin, as a won match
// does. They exist only in debug builds; a release build ignores the key, so
// no player can grant themselves wins (or, in the lobby, coins) from a keyboard.

#include "engine/component.h"

namespace pool {
class Engine;
}

namespace pool {

struct DebugAids {
#ifdef NDEBUG
  static constexpr bool kEnabled = false;
#else
  static constexpr bool kEnabled = true;
#endif
};

class DebugScript : public Component {
 public:
  /// A key press from a hardware keyboard (the window's key code; letters are
  /// their lower-case character).
  void OnKeyDown(int keyCode);
};

/// Hands a key press to every developer aid that listens for keys (the
/// debug scripts and the promotion loader); a release build's aids ignore it.
void DeliverDebugKey(Engine& engine, int keyCode);

}  // namespace pool

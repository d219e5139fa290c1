#pragma once
// Button wiring and a delay shared by the lobby's screens.

#include <functional>

#include "engine/routine.h"

namespace pool {

class Button;

struct Utility {
  /// Removes every click handler of `button`, then adds one that runs `action` when it is set.
  static void SetButton(Button& button, std::function<void()> action);
  /// Waits `time` seconds, then runs `action` if it is set.
  static Routine WaitAndCall(float time, std::function<void()> action);
};

}  // namespace pool

/*
 * Gives a button a single click action and passes delayed calls on to GameHelper.
 */
#include "app/utility.h"

#include "app/game_helper.h"
#include "engine/ui/widgets.h"

namespace pool {

void Utility::SetButton(Button& button, std::function<void()> action) {
  button.onClick.RemoveAllListeners();
  // An empty action still replaces the old handlers, leaving clicks without effect.
  button.onClick.Listen([action = std::move(action)] {
    if (action) action();
  });
}

Routine Utility::WaitAndCall(float time, std::function<void()> action) {
  return GameHelper::WaitAndCallBack(time, std::move(action));
}

}  // namespace pool

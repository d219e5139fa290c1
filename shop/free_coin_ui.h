#pragma once
// The older free-coin panel of the older screens: its button asks the game
// server for 50 free coins (AddCoin with the free flag 1), and the request
// tells the panel how it went while the panel still exists. Success replays
// the reward animation and puts the button into its waiting state; a failed
// transfer shows the OK dialog and leaves the button as it was.

#include <memory>
#include <string>

#include "engine/component.h"

namespace pool {

class Button;
class Text;

class FreeCoinUI : public Component {
 public:
  Button* getFreeCoin = nullptr;
  SceneObject* freeCoinAnimation = nullptr;
  Text* getFreeCountTime = nullptr;
  SceneObject* waitToGetFreeContainer = nullptr;
  SceneObject* canGetFreeContainer = nullptr;
  /// The button can be pressed (true) or waits (false).
  bool getFreestate = true;

  /// The button: 50 coins asked for, free 1, with this panel.
  void handleButtonClicked();
  /// The server credited the coins.
  void FreeAddSuccessfull();
  /// The transfer failed.
  void FreeAddFailure();
  /// Nothing when the state is unchanged; otherwise the button, the two containers.
  void SetActiveState(bool state);
  /// "{minutes}:{seconds}", two digits each, of whole seconds.
  void SetFreeCoinTime(float seconds);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDeactivate() override;
  void OnRemove() override;

 private:
  class Panel;
  // What the request holds (weakly): it dies with this component, so a reply
  // that comes after the screen closed finds no panel.
  std::shared_ptr<Panel> panel_;
};

}  // namespace pool

#pragma once
// The lobby's practice picker: a panel over the lobby with the game choice
// (8-ball or 9-ball) and three level buttons. A level button writes the match
// the next load of the match scene plays, the computer at that level, and
// loads it. The chosen level is kept for the device, so a later pick (or an
// unknown button) starts from it.

#include <vector>

#include "app/game_manager.h"
#include "engine/component.h"

namespace pool {

class Toggle;

class AILevelManager : public Component {
 public:
  /// Hidden while the picker is open, shown again when it closes (the lobby's own views).
  std::vector<SceneObject*> hideObjects;
  /// The game choice; each shows whether its mode is the chosen one. Either may be null.
  Toggle *eightBall = nullptr, *nineBall = nullptr;
  /// The boot's screen type: 1 loads "Game", 0 "Game0", any other nothing.
  int screenType = 0;

  /// Shows the picker (this object) and hides every object of `hideObjects`.
  void Open();
  /// Hides the picker and shows every object of `hideObjects` again.
  void Close();
  bool isOpen() const;
  /// Chooses the game the level buttons start.
  void ChooseGame(GameManager::GameMode mode);
  /// A level button: 0 low, 1 medium, 2 high; any other id keeps the level.
  void ButtonClicked(int id);

 private:
  /// The toggles show the app's game mode.
  void ShowGame();
};

}  // namespace pool

#pragma once
// The starter of the one-ball tutorial that a scene carries (the lobby): the
// login completion and the settings screen's tutorial button call it. It turns
// the game mode to one-ball at once and, on the next frame, sets the match up
// as a practice against a drawn computer opponent and loads the match scene.

#include <random>

#include "engine/component.h"
#include "rules/data/user_data.h"

namespace pool {

/// The real match after the one-ball tutorial: eight-ball against a
/// human-like computer drawn from the templates, as a random match of the
/// current tier; its server profile is asked for and the match scene loads
/// when it has come (or, without it, with the drawn profile).
void ReloadGameAfterTutorial(Engine& engine);

class LoadSingleBallGame : public Component {
 public:
  void LoadSingleBallTutorial();

 protected:
  void OnCreate() override;

 private:
  Routine StartOnNextFrame();
  UserData templates_;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace pool

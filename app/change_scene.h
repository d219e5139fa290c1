#pragma once
// Leaving a screen for another scene: back to the lobby after a match, to the
// tournament chart after a tournament match, back from the shop to where it
// was opened. The match and shop screens hold one; their buttons pass a scene
// name. A leave started is not cancelled, and while its load is pending every
// further press is ignored, so a double press loads the scene once.

#include <cstdint>
#include <string>

#include "app/audio_souces_manager.h"
#include "engine/component.h"

namespace pool {

/// Where the shop goes back to: the scene it was opened from, as its opener
/// records it.
struct GoShop {
  std::string lastScene = "MainLobby";
};

/// A sound that plays from an object of its screen.
struct ScreenSound {
  SceneObject* object = nullptr;
  AudioSource source;
};

class ChangeScene : public Component {
 public:
  struct Statics {
    ChangeScene* instance = nullptr;  ///< the component of the current screen
  };
  static ChangeScene* instance(Engine& engine);

  /// Seconds between a press and the load.
  static constexpr float kWaitSeconds = 0.5f;

  /// On the match screen: leaving silences the falling coins and stops the cue.
  bool isGameScene = false;
  /// The result screen's two falling-coins sounds; either may be null.
  ScreenSound* coinfall1 = nullptr;
  ScreenSound* coinfall2 = nullptr;
  /// The cover shown while the next scene loads; may be null.
  SceneObject* mainMenuLoader = nullptr;
  /// Not used by any step.
  SceneObject* logo = nullptr;

  /// Leaves for `SceneName` 0.5 s from now: "Main" and "MainLobby" mean the
  /// lobby, "CloseShop" the scene the shop was opened from, anything else
  /// that scene (the name rule then appends "0" where the name holds none).
  void goScene(const std::string& SceneName);
  /// Logs out to the lobby.
  void GoToMenu();
  /// Leaves the room (keeping the place in it) and loads exactly "ChartScene".
  void GoToChart();
  /// Loads the lobby, activating it as soon as it is loaded.
  void GoToMainMenu();
  /// A leave has been started and its load is not done.
  bool leaving() const { return leaving_; }

 protected:
  void OnCreate() override;
  void OnRemove() override;

 private:
  Routine waitAndContinue(std::string name);
  /// Takes the one leave this screen may start; false when one is under way.
  bool Begin(const char* what);
  static void Silence(ScreenSound* sound, Engine& engine);
  bool leaving_ = false;
};

}  // namespace pool

#pragma once
// The settings screen as the lobby holds it: a cover over the lobby with the
// settings panel (its scroll view of toggles, the sensitivity slider, the
// language row, the logout buttons, the tutorial, credits and page buttons and
// the version), the language list and the credits panel. The lobby builds it
// once with BuildSettingsScreen and opens it with Open.

#include "engine/scene_object.h"

namespace pool {

class Button;
class Engine;
class PopUpAnimator;
class SettingScript;

struct SettingsScreen {
  /// The whole screen; hidden until opened.
  SceneObject* root = nullptr;
  SettingScript* script = nullptr;
  /// The close button; it hides the screen, and a lobby may bind its own closing instead.
  Button* close = nullptr;
  /// The panel's grow-in.
  PopUpAnimator* animator = nullptr;

  /// Shows the screen (its settings read afresh) and plays the panel's grow-in.
  void Open();
  void Close();
  bool isOpen() const;
};

/// Builds the settings screen, hidden, under `parent` (an object of a canvas
/// covering the screen): the lobby's one call to get it.
SettingsScreen BuildSettingsScreen(Engine& engine, SceneObject& parent);

}  // namespace pool

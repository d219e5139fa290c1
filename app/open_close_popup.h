#pragma once
// The input lock of modal popups, and the message popup without buttons.
//
// Locking makes every canvas group of the loaded scenes non-interactable,
// except the groups of the popup that locks (its own, its parents' and its
// children's), which would otherwise lock the popup itself. Each group's
// earlier flag is kept, and unlocking gives every group back exactly that:
// a group that was locked before (a stake card the player's level has not
// reached) stays locked.

#include <string>
#include <vector>

#include "engine/scene_object.h"

namespace pool {

class Engine;

struct OpenClosePopup {
  /// Locks input everywhere but in the hierarchy of `keep` (may be null).
  static void DisableAllObjects(Engine& engine, const SceneObject* keep = nullptr);
  /// Gives every group locked since the last unlock its earlier flag back.
  static void EnableAllCanvas(Engine& engine);

  /// Locks input and shows a copy of the template "PopupWindow_NoButton" with
  /// `message` on its child "Message".
  static void openPopupWindowNoButton(Engine& engine, const std::string& message);
  /// Removes that popup and unlocks input; nothing when it is not shown.
  static void closePopupWindowNoButton(Engine& engine);

  static constexpr const char* kNoButtonTemplate = "PopupWindow_NoButton";

  /// What the lock keeps, per device.
  struct State {
    struct Saved {
      ObjectId object;
      bool interactable;
    };
    std::vector<Saved> saved;
  };
};

/// The object templates the game loads by name (its resources), per device.
struct AppResources {
  std::vector<const SceneObject*> templates;
  /// The template of this name, or null.
  const SceneObject* Load(const std::string& name) const;
};

}  // namespace pool

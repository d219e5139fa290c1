#pragma once
// The lobby's four timed information popups (crowns, cues, pool cup, world
// cup). Each kind shows at most once per interval of hours, after a delay,
// with the timed-info sound and the grow-in animation; closing the crowns
// popup leads on to the cues popup. The time of the last showing is stored
// per kind in one fixed, locale-free form (UTC, "2030-06-01T12:00:00Z"); a
// stored value that does not read counts as never shown.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace pool {

class Engine;
class PopUpAnimator;

class MetaPopupManager : public Component {
 public:
  enum class MetaPopupType { NONE = 0, CROWNS = 1, CUES = 2, POOLCUP = 3, WORLDCUP = 4 };
  using WallTime = std::chrono::system_clock::time_point;

  struct Statics {
    MetaPopupManager* Instance = nullptr;  ///< the live manager
  };
  static MetaPopupManager* Instance(Engine& engine);

  /// Seconds between the sound and the popup.
  static constexpr float kSoundLead = 0.3f;

  /// The frame shown around every info popup.
  SceneObject* _metaPopup = nullptr;
  /// The popup of each kind: entry k - 1 belongs to kind k.
  std::vector<SceneObject*> _metaPopups;
  /// Cup logos; the first one shows when the manager starts.
  std::vector<SceneObject*> _poolCupLogos;
  /// The frame's grow-in animation, taken when the manager starts.
  PopUpAnimator* _popupAnimator = nullptr;
  MetaPopupType _currentPopupType = MetaPopupType::NONE;
  /// Runs when the popup closes, or at once when it may not show.
  std::function<void()> _afterClose;
  /// The device's wall clock.
  std::function<WallTime()> now = [] { return std::chrono::system_clock::now(); };

  /// Shows kind `pType` `delay` seconds from now if its interval has passed.
  void ShowMetaPopup(float delay, MetaPopupType pType, std::function<void()> beforeShow = {},
                     std::function<void()> afterClose = {});
  /// The interval test; a kind that passes has its showing recorded now.
  bool CanShowMetaPopup(MetaPopupType pType);
  /// Closes the shown popup; the lobby's close button passes (NONE, 0).
  void CloseCurrentPopup(MetaPopupType nextPopupType, float nextPopupDelay);
  /// Hides all four kinds and stops the manager's waits.
  void DisableAllPopups();
  /// Hides the frame.
  void DisableMetaPopup();
  /// Hides the current kind.
  void DisableCurrentPopup();
  /// Shows a kind and makes it current.
  void EnablePopup(MetaPopupType pType);

  /// The kind's name as the preferences spell it ("CROWNS").
  static std::string_view TypeName(MetaPopupType type);
  /// The preference key of a kind's last showing: "CROWNS_LastShowDate".
  static std::string LastShowKey(MetaPopupType type);
  /// A showing time in the stored form, and back (nothing for any other text).
  static std::string FormatShowTime(WallTime t);
  static std::optional<WallTime> ParseShowTime(std::string_view text);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnRemove() override;

 private:
  Routine Showing(float delay, MetaPopupType pType);
  SceneObject* PopupOf(MetaPopupType type) const;
};

/// Builds the frame with the four kinds and its close button under `parent`
/// (hidden) and returns its manager. The close button closes as the lobby's does.
MetaPopupManager& BuildMetaPopups(Engine& engine, SceneObject& parent);

}  // namespace pool

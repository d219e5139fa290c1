#pragma once
// Boosts in the match: the four buttons with their counts (the owned counts,
// or the practice counts in guest play), the spend-once rule, the server's
// count change, the HUD's switches of the aids with their messages to and
// from the other device, and the panel switcher that opens the boost, spin
// and chat panels one at a time. Plain state; the match scene draws it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/log.h"
#include "engine/room/room_values.h"
#include "match/in_match_panels.h"
#include "match/match_room_link.h"

namespace pool {

class CueController;
class GlobalInfo;
class MatchHud;
class Player;

/// The four boosts; the value is the count index and the server's boost id.
enum class BOOST_TYPE { MASSE_SHOT = 0, POWER_SHOT = 1, LONG_AIMLINE = 2, WALL_AIMLINE = 3 };

/// "MASSE_SHOT" ... to the type; none for any other name.
std::optional<BOOST_TYPE> BoostTypeFromName(std::string_view name);
/// The scene object that carries the type's button ("Boost_MasseShot", ...).
std::string_view BoostObjectName(BOOST_TYPE type);

/// The count of boost `id` that this match spends: the practice count in guest
/// play, the owned count otherwise. Null for an id outside 0..3.
int32_t* BoostCount(GlobalInfo& info, int id);

/// Seconds the masse boost adds to the shooter's clock.
inline constexpr float kMasseExtraSeconds = 15.0f;

/// What the boosts reach around them in the match scene.
struct BoostScene {
  GlobalInfo* info = nullptr;
  Player* player = nullptr;
  CueController* cue = nullptr;
  MatchHud* hud = nullptr;
  Log* log = nullptr;
  MatchRoomLink room;
  /// The 4:3 layout (the boot's default is 16:9).
  bool layout4x3 = false;
  /// A debug build: the extra log lines.
  bool debug = false;
  std::function<void()> clickSound;
  /// The server's count change (SetBoosts): boost id and change, sent and forgotten.
  std::function<void(int32_t id, int32_t change)> setBoosts;
  /// The popup's line module on or off (PopupUI.SetLineModule).
  std::function<void(bool)> setLineModule;
  /// The versus sequence is over and the match runs (PopupUI.GAMESTARTED).
  std::function<bool()> gameStarted;
};

/// The HUD's share of the boosts (GamePlayUI): the aids switched on here, the
/// announcement to the other device, and what the other device's announcement does.
class HudBoosts {
 public:
  explicit HudBoosts(BoostScene& scene) : s_(scene) {}

  void OnMasseBtn();
  void OnLongLineBtn();
  void OnWallLineBtn();
  /// The computer uses the long line: shown as the opponent's, nothing is sent.
  void OnAILongLine();
  void OnMasseBtn0();
  void OnLongLineBtn0();
  void OnWallLineBtn0();

  /// A call for the HUD's view: true when it was a boost message (handled, or
  /// logged and dropped when it carried arguments).
  bool OnCall(const room::RemoteCall& call);

  static constexpr const char* kWallLineText = "Opponent used Wall Line boost";
  static constexpr const char* kLongLineText = "Opponent used Long Line boost";
  static constexpr const char* kMasseText = "Opponent used Masse Shot boost";

 private:
  bool Online() const;
  void Send(const char* name) const;
  BoostScene& s_;
};

/// One boost button ("BoostButton" under its scene object).
struct Boost {
  int type = 0;                ///< the button's BOOST_TYPE, as the scene sets it
  int id = 0;                  ///< copied from type at start: the count and the server id
  std::string objectName;      ///< the scene object it sits under
  std::string boost_num;       ///< the count text
  bool hasCountText = true;
  bool hasNumberFrame = true;
  bool boostNumberFrame = false;  ///< "Boost_NumberFrame" shown
  bool boostGlow = false;         ///< "BoostGlow" shown
  bool interactable = true;
};

/// The four buttons and the panel switcher (ShowBoostBtns).
class ShowBoostBtns {
 public:
  /// `panels` is the device's panel state, `hud` the HUD's boost share.
  ShowBoostBtns(BoostScene& scene, InMatchPanels& panels, HudBoosts& hud);

  // ---- the buttons ----
  /// The match scene starts: each button's id from its type, counts shown;
  /// on 16:9 the chat closing runs twice (state as it began), the alert set.
  void Start();
  void ShowBoostNum(Boost& b);
  void hideGlow(Boost& b) { b.boostGlow = false; }
  /// A button's press with the type's name (the binding in the scene).
  void TouchBoost(Boost& b, std::string_view name);
  /// The press of the type.
  void TouchBoost(Boost& b, BOOST_TYPE type);
  /// The button under the type's scene object.
  Boost& button(BOOST_TYPE type) { return boosts[static_cast<size_t>(type)]; }

  // ---- the panels ----
  void RefreshBoosts();
  int GetTotalBoostsCount() const;
  void CheckAndEnableBoostsAlert();
  void SetBoostExistAlertEnabled(bool on) { boostExistAlert = on; }
  void ShowBoostBtnsDlg();
  void ShowPivotSetting();
  void ShowChattingDlg();
  void ShowChattingDlgClose();
  /// Closes an open boost or spin panel (the chat stays).
  void CloseAll();

  std::array<Boost, 4> boosts;
  // What the panels show follows the device's panel state, which the match
  // start resets.
  bool boostBtns() const { return !panels_.showBoost; }  ///< the boost panel shown
  bool pivotDlg() const { return !panels_.showPivotDlg; }  ///< the spin panel shown
  /// 16:9: the power bar dimmed under the spin panel.
  bool boostBarBlackout() const { return !s_.layout4x3 && pivotDlg(); }
  /// 4:3: the collider under the spin panel enabled, and the cue dimmed.
  bool boostCool() const { return !s_.layout4x3 || !pivotDlg(); }
  bool cueBlackout() const { return s_.layout4x3 && pivotDlg(); }
  bool alertIcon = false;         ///< the chat's new-message mark
  bool boostExistAlert = false;   ///< a boost is owned
  /// Presses that played the click.
  int clicks = 0;

  InMatchPanels& panels() { return panels_; }
  /// The cue controller whose control the panels take.
  CueController& CController() { return *s_.cue; }

 private:
  bool OwnShotWindow() const;
  void Click();
  BoostScene& s_;
  InMatchPanels& panels_;
  HudBoosts& hud_;
};

}  // namespace pool

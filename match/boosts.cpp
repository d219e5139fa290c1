/*
 * Spends boosts and switches on the aids they buy, here and on the other device. A press goes from
 * the button to ShowBoostBtns::TouchBoost, which switches the aid on through HudBoosts (the power
 * shot directly on the player), lowers the count and reports the change outside guest play.
 * HudBoosts sends a message whose name ends in 0, and OnCall on the other device turns it into the
 * matching receiver. The panel half opens one panel at a time through flags that every opener
 * flips, so open and close are the same call.
 */
#include "match/boosts.h"

#include "match/match_hud.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shot/cue_controller.h"

namespace pool {

namespace {

// Both tables are indexed by the value of BOOST_TYPE, so their order must follow the enum.
constexpr std::array<std::string_view, 4> kTypeNames{"MASSE_SHOT", "POWER_SHOT", "LONG_AIMLINE", "WALL_AIMLINE"};
constexpr std::array<std::string_view, 4> kObjectNames{"Boost_MasseShot", "Boost_PowerShot", "Boost_LongAimLine",
                                                       "Boost_WallAimLine"};

}  // namespace

// The index of the exact match becomes the type: "LONG_AIMLINE" is found at 2, which is
// BOOST_TYPE::LONG_AIMLINE.
std::optional<BOOST_TYPE> BoostTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i)
    if (kTypeNames[i] == name) return static_cast<BOOST_TYPE>(i);
  return std::nullopt;
}

std::string_view BoostObjectName(BOOST_TYPE type) { return kObjectNames[static_cast<size_t>(type)]; }

// Points into info itself, so a caller spends a boost by lowering the value in place. The range
// test comes before the cast, which would turn a negative id into a huge index.
int32_t* BoostCount(GlobalInfo& info, int id) {
  if (id < 0 || id > 3) return nullptr;
  return info.IsPlayGuest() ? &info.practiceBoosts[static_cast<size_t>(id)] : &info.boosts[static_cast<size_t>(id)];
}

// ---------------------------------------------------------------------------
// The HUD's share

bool HudBoosts::Online() const { return s_.player != nullptr && s_.player->IsNet(); }

void HudBoosts::Send(const char* name) const {
  if (Online()) s_.room.Send(match_views::kGamePlayUI, name);
}

// The shooter's own time is clock_left: with 12 s left it becomes 27. The other device adds the
// same seconds to clock_right in OnMasseBtn0.
void HudBoosts::OnMasseBtn() {
  if (s_.cue) s_.cue->clock_left += kMasseExtraSeconds;
  s_.player->masse = true;
  if (s_.setLineModule) s_.setLineModule(true);
  // The power boost wins, in either order of use.
  if (s_.player->shotpower_type != SHOTPOWER_TYPE::BIG) s_.player->shotpower_type = SHOTPOWER_TYPE::MASSE;
  Send("OnMasseBtn0");
}

void HudBoosts::OnLongLineBtn() {
  s_.player->is_longline = true;
  Send("OnLongLineBtn0");
}

void HudBoosts::OnWallLineBtn() {
  s_.player->show_wallline = true;
  Send("OnWallLineBtn0");
}

// Takes the receiver's path, not OnLongLineBtn, so the popup names the opponent and no message
// goes out.
void HudBoosts::OnAILongLine() { OnLongLineBtn0(); }

void HudBoosts::OnMasseBtn0() {
  s_.player->masse = true;
  if (s_.setLineModule) s_.setLineModule(true);
  if (s_.cue) s_.cue->clock_right += kMasseExtraSeconds;
  if (s_.hud) s_.hud->ShowPopupMessageBottom0(kMasseText, true);
  if (s_.debug && s_.log) s_.log->Debug("MASSE RECIEVED");
}

void HudBoosts::OnLongLineBtn0() {
  s_.player->is_longline = true;
  if (s_.hud) s_.hud->ShowPopupMessageBottom0(kLongLineText, true);
}

void HudBoosts::OnWallLineBtn0() {
  s_.player->show_wallline = true;
  if (s_.hud) s_.hud->ShowPopupMessageBottom0(kWallLineText, true);
}

// The name alone decides the result: a boost message with arguments is not carried out but still
// returns true, so it counts as taken.
bool HudBoosts::OnCall(const room::RemoteCall& call) {
  void (HudBoosts::*receiver)() = nullptr;
  if (call.name == "OnMasseBtn0") receiver = &HudBoosts::OnMasseBtn0;
  else if (call.name == "OnLongLineBtn0") receiver = &HudBoosts::OnLongLineBtn0;
  else if (call.name == "OnWallLineBtn0") receiver = &HudBoosts::OnWallLineBtn0;
  if (receiver == nullptr) return false;
  if (CallHasArgs(call, 0, s_.log)) (this->*receiver)();
  return true;
}

// ---------------------------------------------------------------------------
// The buttons

ShowBoostBtns::ShowBoostBtns(BoostScene& scene, InMatchPanels& panels, HudBoosts& hud)
    : s_(scene), panels_(panels), hud_(hud) {
  // Type equals position, which is what lets button(type) index the array directly.
  for (size_t i = 0; i < boosts.size(); ++i) {
    boosts[i].type = static_cast<int>(i);
    boosts[i].objectName = std::string(kObjectNames[i]);
  }
}

void ShowBoostBtns::Click() {
  ++clicks;
  if (s_.clickSound) s_.clickSound();
}

void ShowBoostBtns::Start() {
  for (Boost& b : boosts) {
    b.id = b.type;
    ShowBoostNum(b);
  }
  if (!s_.layout4x3) {
    // Twice: the chat ends as it began, its mark hidden.
    ShowChattingDlgClose();
    // Each call flips four flags, so the second undoes the first; two clicks are still counted.
    ShowChattingDlgClose();
  }
  CheckAndEnableBoostsAlert();
}

// Guest play sets text and frame regardless of hasCountText and hasNumberFrame; otherwise a button
// without a count text is left untouched.
void ShowBoostBtns::ShowBoostNum(Boost& b) {
  const int32_t* count = BoostCount(*s_.info, b.id);
  if (count == nullptr) return;
  if (s_.info->IsPlayGuest()) {
    b.boostNumberFrame = *count != 0;
    b.boost_num = std::to_string(*count);
    return;
  }
  if (!b.hasCountText) return;
  if (b.hasNumberFrame) b.boostNumberFrame = *count != 0;
  b.boost_num = std::to_string(*count);
}

// On 4:3 a shut shot window ends the press silently, while the opponent's turn ends it only after
// the click.
void ShowBoostBtns::TouchBoost(Boost& b, std::string_view name) {
  if (s_.layout4x3) {
    if (!s_.cue->shotHappanedAndCanOpen) return;
    Click();
    if (!s_.player->IsPlayer()) return;
  }
  const int32_t* count = BoostCount(*s_.info, b.id);
  if (count == nullptr || *count <= 0) return;
  // Set before the aid is looked at, so pressing an aid that is already on still glows.
  b.boostGlow = true;
  const std::optional<BOOST_TYPE> type = BoostTypeFromName(name);
  if (!type) return;
  TouchBoost(b, *type);
}

// Expects a count above 0, which the overload taking a name has checked. The aid is tested first
// and the count lowered afterwards, so a repeated press returns before anything is spent.
void ShowBoostBtns::TouchBoost(Boost& b, BOOST_TYPE type) {
  if (s_.layout4x3 && !s_.player->IsPlayer()) return;
  Player& p = *s_.player;
  // An aid already on costs nothing more.
  switch (type) {
    case BOOST_TYPE::MASSE_SHOT:
      if (p.masse) return;
      hud_.OnMasseBtn();
      break;
    case BOOST_TYPE::POWER_SHOT:
      if (p.shotpower_type == SHOTPOWER_TYPE::BIG) return;
      // Overwrites MASSE, while OnMasseBtn leaves BIG alone; that pair makes power win in both
      // orders.
      p.shotpower_type = SHOTPOWER_TYPE::BIG;
      break;
    case BOOST_TYPE::LONG_AIMLINE:
      if (p.is_longline) return;
      hud_.OnLongLineBtn();
      break;
    case BOOST_TYPE::WALL_AIMLINE:
      if (p.show_wallline) return;
      hud_.OnWallLineBtn();
      break;
  }
  int32_t* count = BoostCount(*s_.info, b.id);
  if (count == nullptr) return;
  --*count;
  if (s_.debug && s_.info->IsPlayGuest() && s_.log)
    s_.log->Debug("practice boost " + std::to_string(b.id) + " now " + std::to_string(*count));
  ShowBoostNum(b);
  // The aid's own scene object: the scene gives each button the type of its aid.
  Boost& shown = button(type);
  if (*count == 0) shown.boostNumberFrame = false;
  if (s_.layout4x3) {
    b.interactable = false;
    shown.boostGlow = true;
  }
  // Sends the change, not the new total.
  if (!s_.info->IsPlayGuest() && s_.setBoosts) s_.setBoosts(b.id, -1);
}

// ---------------------------------------------------------------------------
// The panels

void ShowBoostBtns::RefreshBoosts() {
  for (Boost& b : boosts) {
    ShowBoostNum(b);
    hideGlow(b);
  }
}

int ShowBoostBtns::GetTotalBoostsCount() const {
  int total = 0;
  for (int id = 0; id < 4; ++id) total += *BoostCount(*s_.info, id);
  return total;
}

void ShowBoostBtns::CheckAndEnableBoostsAlert() {
  if (!s_.layout4x3) boostExistAlert = GetTotalBoostsCount() > 0;
}

// An unset gameStarted counts as a running match.
bool ShowBoostBtns::OwnShotWindow() const {
  return s_.player->IsPlayer() && (!s_.gameStarted || s_.gameStarted()) && s_.cue->shotHappanedAndCanOpen;
}

// Counts, glows and the alert are refreshed even when the panel may not open.
void ShowBoostBtns::ShowBoostBtnsDlg() {
  RefreshBoosts();
  CheckAndEnableBoostsAlert();
  if (!OwnShotWindow()) return;
  // The show flags are inverted: showBoost is true while the boost panel is shut. With
  // statusShowAnother false some panel is open, so this returns if it is another one and goes on
  // to close its own.
  if (!panels_.statusShowAnother && panels_.showBoost) return;
  Click();
  panels_.ShowBoostBtnsDlg(s_.cue->canControll);
}

void ShowBoostBtns::ShowPivotSetting() {
  if (!OwnShotWindow()) return;
  if (!panels_.statusShowAnother && panels_.showPivotDlg) return;
  Click();
  panels_.ShowPivotSetting(s_.cue->canControll);
}

// On 16:9 the chat opens in either player's turn and takes the cue's control; on 4:3 it needs the
// own turn and leaves canControll and chatOpened alone.
void ShowBoostBtns::ShowChattingDlg() {
  if (s_.hud) s_.hud->tapToChapIndicator = false;
  const bool blocked = !panels_.statusShowAnother && panels_.showChatDlg;
  if (!s_.layout4x3) {
    if (blocked) return;
    Click();
    alertIcon = false;
    panels_.showChatDlg = !panels_.showChatDlg;
    panels_.statusShowAnother = !panels_.statusShowAnother;
    s_.cue->canControll = !s_.cue->canControll;
    panels_.chatOpened = !panels_.chatOpened;
    return;
  }
  if (!s_.player->IsPlayer() || blocked) return;
  panels_.showChatDlg = !panels_.showChatDlg;
  panels_.statusShowAnother = !panels_.statusShowAnother;
}

// On 16:9 this flips the flags without asking whether the chat is open, so call it on an open chat
// or in pairs, as Start does.
void ShowBoostBtns::ShowChattingDlgClose() {
  if (s_.layout4x3) {
    ShowChattingDlg();
    return;
  }
  Click();
  alertIcon = false;
  panels_.showChatDlg = !panels_.showChatDlg;
  panels_.statusShowAnother = !panels_.statusShowAnother;
  s_.cue->canControll = !s_.cue->canControll;
  panels_.chatOpened = !panels_.chatOpened;
}

// Closing runs through the opening toggles, so their guards and click apply here too.
void ShowBoostBtns::CloseAll() {
  if (!panels_.isOpened) return;
  if (panels_.typeOfBst == typeOfBoost::Pivot) ShowPivotSetting();
  else if (panels_.typeOfBst == typeOfBoost::Boosts) ShowBoostBtnsDlg();
}

}  // namespace pool

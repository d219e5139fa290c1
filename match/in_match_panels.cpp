/*
 * Runs both panel buttons through one toggle, which keeps a single switcher panel open and flips
 * the caller's cue control with it.
 */
#include "match/in_match_panels.h"

namespace pool {

namespace {

bool Toggle(InMatchPanels& p, bool& show, typeOfBoost kind, bool& canControll) {
  if (!p.statusShowAnother && show) return false;  // another panel is open
  p.typeOfBst = show ? kind : typeOfBoost::nothing;
  p.isOpened = show;
  show = !show;
  // These are flipped, not set: canControll has to be true while no panel is open, or opening one
  // would turn it on.
  p.statusShowAnother = !p.statusShowAnother;
  canControll = !canControll;
  return true;
}

}  // namespace

bool InMatchPanels::ShowBoostBtnsDlg(bool& canControll) {
  return Toggle(*this, showBoost, typeOfBoost::Boosts, canControll);
}

bool InMatchPanels::ShowPivotSetting(bool& canControll) {
  return Toggle(*this, showPivotDlg, typeOfBoost::Pivot, canControll);
}

void InMatchPanels::CloseAll(bool& canControll) {
  if (!isOpened) return;
  // Closing is a second press of the open panel's own button, so typeOfBst must still name that
  // panel.
  if (typeOfBst == typeOfBoost::Pivot)
    ShowPivotSetting(canControll);
  else if (typeOfBst == typeOfBoost::Boosts)
    ShowBoostBtnsDlg(canControll);
}

void InMatchPanels::ResetForMatchStart(bool& canControll) {
  *this = InMatchPanels{};
  canControll = true;
}

}  // namespace pool

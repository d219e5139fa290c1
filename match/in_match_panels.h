#pragma once
// The open/closed state of the in-match panels (boosts, spin, chat) that the
// panel switcher keeps for the device. While a panel is open the cue may not
// be controlled; the state is reset at every match start so a panel left open
// when a match ended cannot leave the next match's aiming dead.

namespace pool {

/// Which panel the switcher opened.
enum class typeOfBoost { Pivot = 0, Boosts = 1, nothing = 2 };

struct InMatchPanels {
  /// The next press of that button opens its panel.
  bool showBoost = true;
  bool showPivotDlg = true;
  bool showChatDlg = true;
  /// No panel is open.
  bool statusShowAnother = true;
  /// A panel opened by the switcher is open.
  bool isOpened = false;
  typeOfBoost typeOfBst = typeOfBoost::nothing;
  /// The chat panel is open.
  bool chatOpened = false;

  /// The boost button: opens or closes the boost panel unless another is open;
  /// the cue controller's canControll follows. False when nothing changed.
  bool ShowBoostBtnsDlg(bool& canControll);
  /// The spin button: the same for the spin panel.
  bool ShowPivotSetting(bool& canControll);
  /// Every panel closed and the cue controllable again (match start).
  void ResetForMatchStart(bool& canControll);
  /// Closes whichever panel is open (ShowBoostBtns.CloseAll).
  void CloseAll(bool& canControll);
};

}  // namespace pool

#pragma once
// The app-wide OK dialog: one message line and an OK button. A second message
// replaces the one shown; messages are not queued. While it is shown every
// other canvas group takes no input.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"

namespace pool {

class Localize;

class DialogUI : public Component {
 public:
  /// The message line: a text label with its localisation.
  Localize* message = nullptr;
  /// Runs once when OK is pressed; may be empty.
  std::function<void()> callback;

  /// Shows the dialog with `term` (the English text is the key) and `callback`.
  void Open(const std::string& term, std::function<void()> cb);
  /// The OK button: the click sound, the callback (or, without one, the lobby
  /// view restored), then the dialog hides and input unlocks.
  void OnOk();
  /// Forgets the callback; the dialog stays shown.
  void OnCancel() { callback = {}; }
  /// Restores the lobby's view after a dialog without callback.
  void MainMenuChanges();

 private:
  std::uint64_t opens_ = 0;  // lets OK tell that its callback showed a new message
};

}  // namespace pool

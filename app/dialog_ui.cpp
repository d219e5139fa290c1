/*
 * Shows one message with an OK button, locks input elsewhere while it is up, and on OK runs the
 * stored callback or, without one, restores the lobby view. Opening and confirming share the
 * callback and a counter of openings. The lobby is looked up in the engine's context on each use
 * and may be null.
 */
#include "app/dialog_ui.h"

#include "app/audio_souces_manager.h"
#include "app/game_manager.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "app/open_close_popup.h"
#include "engine/text/localize.h"

namespace pool {

void DialogUI::Open(const std::string& term, std::function<void()> cb) {
  ++opens_;
  callback = std::move(cb);
  if (message != nullptr) {
    message->SetTerm(term, "CustomFont");
  } else {
    engine().log().Warning("OK dialog without a message line: " + term);
  }
  object().SetActive(true);
  // The dialog's own object is passed along so that the lock leaves its OK button usable.
  OpenClosePopup::DisableAllObjects(engine(), &object());
  if (LobbyLink* lobby = engine().Context<ShellLinks>().lobby) {
    if (SceneObject* updating = lobby->Updating(); updating != nullptr && updating->activeFlag())
      updating->SetActive(false);
  }
}

void DialogUI::OnOk() {
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine())) audio->PlayButtonClickAudio();
  // Taken before it runs, so a second press cannot run it again.
  std::function<void()> action = std::move(callback);
  callback = {};
  // Open raises the counter, so a callback that opens the dialog again turns 1 into 2, and the
  // early return below leaves both dialog and lock in place.
  const std::uint64_t opensBefore = opens_;
  if (action) {
    action();
  } else if (engine().Context<ShellLinks>().lobby != nullptr) {
    MainMenuChanges();
  }
  // A callback that showed a new message keeps the dialog up with it.
  if (opens_ != opensBefore) return;
  object().SetActive(false);
  OpenClosePopup::EnableAllCanvas(engine());
}

void DialogUI::MainMenuChanges() {
  LobbyLink* lobby = engine().Context<ShellLinks>().lobby;
  if (lobby == nullptr) return;
  if (SceneObject* cover = lobby->loginGrayOut(); cover != nullptr && cover->activeFlag()) cover->SetActive(false);
  SceneObject* loggedInView = lobby->MMLoggedIN();
  SceneObject* loginView = lobby->MMLogin();
  const bool anyShown = (loggedInView != nullptr && loggedInView->activeFlag()) ||
                        (loginView != nullptr && loginView->activeFlag());
  // A view already on screen stays, even when it does not match the login state.
  if (anyShown) return;
  SceneObject* view = GameManager::statics(engine()).loggedIn ? loggedInView : loginView;
  if (view != nullptr) view->SetActive(true);
}

}  // namespace pool

/*
 * Drives the OK dialog through a small real scene: messages go in through the app object's
 * PopupMessage, and OK is pressed through the button's event or by calling OnOk directly. Screen
 * builds the canvases, dialog and audio afresh for each test or case, and FakeLobby stands in for
 * the lobby where one is needed. The checks read back the label text, active flags, click count
 * and the interactable flags of the canvas groups.
 */
#include "app/dialog_ui.h"

#include <gtest/gtest.h>

#include "app/audio_souces_manager.h"
#include "app/game_manager.h"
#include "app/open_close_popup.h"
#include "app/shell_links.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/text/localize.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace pool {
namespace {

// Hands back whatever objects a test stores in its public pointers. They start as null, so a test
// sets only those it needs, and the remaining calls do nothing.
class FakeLobby : public LobbyLink {
 public:
  SceneObject* Updating() override { return updating; }
  SceneObject* loginGrayOut() override { return grayOut; }
  SceneObject* MMLoggedIN() override { return loggedInView; }
  SceneObject* MMLogin() override { return loginView; }
  void ResetMainLobby() override {}
  void CloseNotEnoughPopup() override {}
  void openShopTab(NotEnoughType) override {}
  SceneObject* updating = nullptr;
  SceneObject* grayOut = nullptr;
  SceneObject* loggedInView = nullptr;
  SceneObject* loginView = nullptr;
};

// A lobby screen with three canvas groups, one of them (a stake card above the
// player's level) locked already, and the app object with its dialog.
struct Screen {
  Screen() {
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.Add<Canvas>();
    lobbyGroup = &canvas.Add<FadeGroup>();
    SceneObject& card = engine.CreateObject("StakeCard18", &canvas);
    lockedCard = &card.Add<FadeGroup>();
    // Locked before any dialog opens, so tests can tell restoring the earlier flags from simply
    // unlocking every group.
    lockedCard->interactable = false;
    SceneObject& shop = engine.CreateObject("ShopButton", &canvas);
    shopGroup = &shop.Add<FadeGroup>();

    SceneObject& appObject = engine.CreateObject("GameManager");
    app = &appObject.Add<GameManager>();
    SceneObject& dialogCanvas = engine.CreateObject("DialogCanvas", &appObject);
    dialogCanvas.Add<Canvas>().drawOrder = 10;
    dialogGroup = &dialogCanvas.Add<FadeGroup>();
    SceneObject& dialogObject = engine.CreateObject("Dialog", &dialogCanvas);
    dialog = &dialogObject.Add<DialogUI>();
    // This group sits on the dialog object itself and dialogGroup on the canvas above it; the
    // first test expects both to be interactable after closing.
    innerGroup = &dialogObject.Add<FadeGroup>();
    SceneObject& line = engine.CreateObject("Message", &dialogObject);
    label = &line.Add<Text>();
    dialog->message = &line.Add<Localize>();
    SceneObject& ok = engine.CreateObject("OK", &dialogObject);
    okButton = &ok.Add<Button>();
    // The listener captures this Screen's address, so a Screen must not be copied or moved once
    // built.
    okButton->onClick.Listen([this] { dialog->OnOk(); });
    // The dialog starts hidden, so an active flag seen later comes from opening it.
    dialogObject.SetActive(false);
    app->dialog = dialog;

    audio = &engine.CreateObject("Audio").Add<AudioSoucesManager>();
    engine.Step(0.02f);
  }
  int clicks() { return engine.Context<AppAudio>().silent.plays["click"]; }

  Engine engine;
  GameManager* app = nullptr;
  DialogUI* dialog = nullptr;
  Text* label = nullptr;
  Button* okButton = nullptr;
  AudioSoucesManager* audio = nullptr;
  FadeGroup* lobbyGroup = nullptr;
  FadeGroup* lockedCard = nullptr;
  FadeGroup* shopGroup = nullptr;
  FadeGroup* dialogGroup = nullptr;
  FadeGroup* innerGroup = nullptr;
};

TEST(DialogUI, OkRunsTheCallbackOnceThenHidesAndUnlocks) {
  Screen s;
  int runs = 0;
  // The callback counts in a local by reference, which must outlive both presses below.
  s.app->PopupMessage("Connection is not available. Try again later.", [&] { ++runs; });
  EXPECT_TRUE(s.dialog->object().activeFlag());
  EXPECT_EQ(s.label->text, "Connection is not available. Try again later.") << "a term without text shows as its key";
  EXPECT_EQ(s.dialog->message->secondaryTerm, "CustomFont");
  EXPECT_FALSE(s.lobbyGroup->interactable);
  EXPECT_FALSE(s.shopGroup->interactable);
  EXPECT_TRUE(s.okButton->IsInteractable()) << "the lock must not lock the dialog itself";

  s.okButton->onClick.Invoke();
  // By now the callback has been taken and no lobby is set, so this press only clicks, hides and
  // unlocks again. That is why one run goes with two clicks.
  s.dialog->OnOk();  // a second press after the first closed it
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(s.clicks(), 2) << "each press clicks";
  EXPECT_FALSE(s.dialog->object().activeFlag());
  EXPECT_TRUE(s.lobbyGroup->interactable);
  EXPECT_TRUE(s.shopGroup->interactable);
  EXPECT_FALSE(s.lockedCard->interactable) << "a group locked before the dialog stays locked";
  EXPECT_TRUE(s.dialogGroup->interactable);
  EXPECT_TRUE(s.innerGroup->interactable);
}

TEST(DialogUI, ASecondMessageReplacesTheFirstAndItsCallback) {
  Screen s;
  std::vector<std::string> ran;
  s.app->PopupMessage("first", [&] { ran.push_back("first"); });
  // Opening again without pressing OK overwrites the stored callback, so "first" must never reach
  // the list. It also locks a second time while the groups are already locked, and that must not
  // record the locked state as the one to restore.
  s.app->PopupMessage("second", [&] { ran.push_back("second"); });
  EXPECT_EQ(s.label->text, "second");
  s.dialog->OnOk();
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  EXPECT_FALSE(s.lockedCard->interactable) << "two locks still give back the flag from before the first";
  EXPECT_TRUE(s.shopGroup->interactable);
}

TEST(DialogUI, ACallbackThatShowsANewMessageKeepsItShown) {
  Screen s;
  // The inner message replaces the text while the first OK press is still running. That press must
  // then skip hiding and unlocking; the second press has no callback and closes the dialog.
  s.app->PopupMessage("Purchase failed", [&] { s.app->PopupMessage("Please try again later"); });
  s.dialog->OnOk();
  EXPECT_TRUE(s.dialog->object().activeFlag());
  EXPECT_EQ(s.label->text, "Please try again later");
  EXPECT_FALSE(s.shopGroup->interactable) << "input stays locked while the new message is up";
  s.dialog->OnOk();
  EXPECT_FALSE(s.dialog->object().activeFlag());
  EXPECT_TRUE(s.shopGroup->interactable);
}

// With no callback and no lobby link, OnOk has nothing to run or restore and goes straight to
// hiding and unlocking.
TEST(DialogUI, OutsideTheLobbyWithoutCallbackOnlyHidesAndUnlocks) {
  Screen s;
  s.app->PopupMessage("Online");
  s.dialog->OnOk();
  EXPECT_FALSE(s.dialog->object().activeFlag());
  EXPECT_TRUE(s.lobbyGroup->interactable);
}

TEST(DialogUI, InTheLobbyWithoutCallbackTheLobbyViewComesBack) {
  // The first three flags set up the login state and the visible views; the last two are the
  // active flags expected after OK.
  struct Case { const char* what; bool loggedIn; bool loggedInShown; bool loginShown; bool wantLoggedIn; bool wantLogin; };
  const Case kCases[] = {
      {"logged in, no view shown: the logged-in view", true, false, false, true, false},
      {"logged out, no view shown: the login view", false, false, false, false, true},
      {"a view already shown stays as it is", true, false, true, false, true},
  };
  for (const Case& c : kCases) {
    // A new engine and lobby for each case keep active flags and login state from carrying over.
    Screen s;
    FakeLobby lobby;
    lobby.updating = &s.engine.CreateObject("Updating");
    lobby.grayOut = &s.engine.CreateObject("LoginGrayOut");
    lobby.loggedInView = &s.engine.CreateObject("MMLoggedIN");
    lobby.loginView = &s.engine.CreateObject("MMLogin");
    lobby.loggedInView->SetActive(c.loggedInShown);
    lobby.loginView->SetActive(c.loginShown);
    // Set before the message opens, because Open itself looks up the lobby to hide the busy
    // overlay.
    s.engine.Context<ShellLinks>().lobby = &lobby;
    GameManager::statics(s.engine).loggedIn = c.loggedIn;

    s.app->PopupMessage("Online");
    EXPECT_FALSE(lobby.updating->activeFlag()) << c.what << ": the busy overlay hides with the dialog";
    s.dialog->OnOk();
    EXPECT_FALSE(lobby.grayOut->activeFlag()) << c.what;
    EXPECT_EQ(lobby.loggedInView->activeFlag(), c.wantLoggedIn) << c.what;
    EXPECT_EQ(lobby.loginView->activeFlag(), c.wantLogin) << c.what;
  }
}

TEST(DialogUI, ACallbackLeavesTheLobbyViewAlone) {
  Screen s;
  FakeLobby lobby;
  lobby.loggedInView = &s.engine.CreateObject("MMLoggedIN");
  lobby.loginView = &s.engine.CreateObject("MMLogin");
  // With both views hidden, the restore step would show one of them if it ran, so two hidden views
  // after OK prove that the callback replaced it. The overlay pointer stays null, which Open has
  // to accept.
  lobby.loggedInView->SetActive(false);
  lobby.loginView->SetActive(false);
  s.engine.Context<ShellLinks>().lobby = &lobby;
  bool ran = false;
  s.app->PopupMessage("Online", [&] { ran = true; });
  s.dialog->OnOk();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(lobby.loggedInView->activeFlag());
  EXPECT_FALSE(lobby.loginView->activeFlag());
}

TEST(DialogUI, TheMessageFollowsTheLanguage) {
  Screen s;
  // Only German gets a text for this term, so the label first shows the key itself.
  s.engine.Context<text::Localization>().AddTerm("German", "Online", "Angemeldet");
  s.app->PopupMessage("Online");
  EXPECT_EQ(s.label->text, "Online");
  text::SetCurrentLanguage(s.engine.prefs(), "German");
  // The label is expected to take up the new language during a frame step, without the message
  // being opened again.
  s.engine.Step(0.02f);
  EXPECT_EQ(s.label->text, "Angemeldet");
}

TEST(DialogUI, CancelForgetsTheCallbackAndStaysShown) {
  Screen s;
  bool ran = false;
  s.app->PopupMessage("Online", [&] { ran = true; });
  // Cancelling only empties the callback, so the dialog is still up and the later OK closes it
  // without running anything.
  s.dialog->OnCancel();
  EXPECT_TRUE(s.dialog->object().activeFlag());
  s.dialog->OnOk();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace pool

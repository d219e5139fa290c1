#pragma once
// The lobby scene "MainLobby0" as far as the accounts reach: the login view
// (e-mail and password, remember toggle, Login, Guest, Register), the
// create-account popup (nickname, e-mail, password twice, country), and the
// logged-in view (nickname, coins, Practice, Logout, Settings), the settings
// screen, and the practice picker
// the Practice button opens over it. The view mirrors the
// login controllers of the device's account services every frame; its
// buttons feed their presses in. Every control has a unique object name, so
// a test drives the scene the way a player does.

#include <memory>

#include "app/settings_screen.h"
#include "app/shell_links.h"
#include "engine/component.h"

namespace pool {

class AILevelManager;
class Button;
class Engine;
class InputField;
class Register;
class Text;
class Toggle;

/// Registers the lobby scene's builder under "MainLobby0".
void RegisterLobbyScene(Engine& engine);

/// Makes the app object: the GameManager with the OK dialog on its own canvas,
/// kept across scenes.
void BuildAppObject(Engine& engine);

class LobbyScene : public Component, public LobbyLink {
 public:
  // The scene's objects, set by the builder.
  SceneObject *loginView = nullptr, *loggedInView = nullptr, *registerPopup = nullptr;
  SceneObject *grayOut = nullptr, *updating = nullptr;
  InputField *email = nullptr, *password = nullptr;
  Toggle* remember = nullptr;
  Button *login = nullptr, *practice = nullptr, *create = nullptr;
  InputField *regNick = nullptr, *regEmail = nullptr, *regPass = nullptr, *regConfirm = nullptr;
  Text *country = nullptr, *nickname = nullptr, *coins = nullptr;
  AILevelManager* picker = nullptr;
  SettingsScreen settings;

  // Presses.
  void OnLogin();
  void OnGuest();
  void OnRegister();
  void OnCloseRegister();
  void OnCreatePressed();
  /// Steps the chosen country (the list's rows, "Unknown" excluded) by `by`.
  void OnCountryStep(int by);
  void OnLogout();
  /// Opens the practice picker.
  void OnPractice();
  /// Opens the settings screen.
  void OnSettings();

  // LobbyLink.
  SceneObject* Updating() override { return updating; }
  SceneObject* loginGrayOut() override { return grayOut; }
  SceneObject* MMLoggedIN() override { return loggedInView; }
  SceneObject* MMLogin() override { return loginView; }
  void ResetMainLobby() override { OnLogout(); }
  void CloseNotEnoughPopup() override {}
  void openShopTab(NotEnoughType) override {}

  ~LobbyScene() override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  void Show();
  std::unique_ptr<Register> form_;
  bool formStarted_ = false;
};

}  // namespace pool

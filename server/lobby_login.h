#pragma once
// The lobby's login view without its drawing: the e-mail and guest roads, the
// three social sign-in roads with their common tail, the forgot-password popup,
// logout and the repeat of the last social login. It keeps the state a view
// shows (inputs, toggle, grey-out, spinner, overlay, open popup) and takes the
// presses; the window draws it and a headless test reads it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/apple_token.h"
#include "server/signin_ports.h"

namespace pool {

class AccountStore;
class CountryJson;
class GlobalInfo;
class InstallKey;
class Log;
class Net;
class NetLogin;

class LobbyLogin {
 public:
  /// The lobby's popups.
  enum class popUp { idle = 0, mainMenuLogin = 1, forgot = 2, register_ = 3, profile = 4, shop = 5, notEnough = 6 };

  /// What the login view asks of the app shell and the services. Any may be empty.
  struct Hooks {
    std::function<void()> clickSound;
    std::function<void(const std::string&)> popupMessage;        ///< the app-wide OK dialog
    std::function<void(const std::string& authType)> signUpEvent;  ///< analytics sign-up
    std::function<void()> sendFBLoginEvent;
    std::function<void()> sendGoogleLoginEvent;
    std::function<void()> practiceOff;     ///< both practice flags cleared
    std::function<bool()> loggedIn;        ///< GameManager.loggedIn
    std::function<void()> setLoggedOut;    ///< GameManager.loggedIn := false
    std::function<void()> openLoggedInView;  ///< openSceneAndPopUP(loggedIn, idle)
    std::function<void()> openLoginView;     ///< openSceneAndPopUP(login, idle)
    std::function<void()> closePopUps;       ///< the lobby's ClosePopUps
    std::function<void()> resetShopItems;    ///< GlobalInfo.ResetShopItems with the boot's cue loader
    std::function<void()> loadLobbyScene;    ///< GameManager.LoadScene("MainLobby")
    /// Downloads a picture (the Play Games image); the callback gets the PNG or nothing.
    std::function<void(const std::string& url, std::function<void(std::optional<std::vector<uint8_t>>)>)>
        loadPicture;
    std::function<int64_t()> nowSeconds;     ///< wall-clock seconds since 1970, for token expiry
  };

  /// The sign-in services; any may be missing on a platform.
  struct Services {
    FacebookPort* facebook = nullptr;
    PlayGamesPort* playGames = nullptr;
    AppleSignInPort* apple = nullptr;
    AppleTokenCheck appleCheck;  ///< published keys and the app's identifier
  };

  LobbyLogin(Net& net, NetLogin& glue, GlobalInfo& info, CountryJson& country, AccountStore& prefs,
             const InstallKey* installKey, Log& log, Services services, Hooks hooks);

  // ---- The view's state ---------------------------------------------------------
  std::string LoginEmail, LoginPassword;  ///< e-mail popup inputs
  bool RememberMe = false;                ///< remember toggle
  bool loginInteractable = true;          ///< the e-mail popup's login button
  bool loginGrayOut = false;
  bool socialSigninAnimation = false;
  bool Updating = false;                  ///< the guest road's overlay
  std::string ForgotEmail;                ///< forgot-password input
  popUp currentPopUp = popUp::idle;
  bool loginPopUpShown = false, forgotPopUpShown = false, createAccountPopUpShown = false;
  int32_t popUpState = 0;                 ///< the open popup's animator "State"
  /// The game server answered the last presence heartbeat (true until one fails).
  bool dbServerConnected = true;
  /// Social identity held between a sign-in and the country lookup.
  std::string username, nickname;

  // ---- Presses --------------------------------------------------------------------
  void handleMainMenuLoginClicked();
  void handleLoginClicked();
  void handlePlayAsGuestClicked();
  void handleCreateButtonClicked();
  void handleForgotClicked();
  void handleResetClicked();
  void handleLogoutClicked();
  void ResetMainLobby() { handleLogoutClicked(); }
  void ReLogin();
  void handleFbLoginClicked();
  void handleGoogleLoginClicked();
  void OnAppleLoginClicked();
  /// The separate forgot-password view's send button; its text is not checked.
  void OnResetBtn(const std::string& email);
  /// The sign-in again without a tap, on the lobby's first entry of a run:
  /// with a Facebook login still valid its picture request, otherwise a
  /// silent Play Games sign-in; the spinner shows meanwhile.
  void SilentSignIn();

  /// Signed in to Facebook, and to Google Play Games, right now (false where the service is missing).
  bool facebookLoggedIn() const { return services_.facebook != nullptr && services_.facebook->IsLoggedIn(); }
  bool playGamesAuthenticated() const {
    return services_.playGames != nullptr && services_.playGames->IsAuthenticated();
  }

  /// The country lookup's answer, through which the guest and social roads go on.
  void handleSocialCountryGet(int32_t country);
  /// The login completion's refusal (another device, no reply): controls usable again.
  void ReleaseLoginControls();

  // ---- Sign-in callbacks (public so a platform's service can call them) -------------
  void FBAuthCallback(const FacebookLoginResult& result);
  void FBPictureCallback(const FacebookGraphResult& result);
  void FBProfileInfoCallback(const FacebookGraphResult& result);
  void GoogleAuthCallback(bool success);
  void GooglePictureCallback(std::optional<std::vector<uint8_t>> picture);
  void SignInWithApple();
  void LoginSuccessFull(const std::string& appleUser, const std::optional<AppleCredential>& credential);
  void CheckCredentialStatusForUserId(const std::string& appleUser);

  /// "Player" and the characters from position 26 of the second "."-part of
  /// the subject; empty when that part is too short.
  static std::string AppleNickname(const std::string& sub);

 private:
  void SocialBusy(bool on);
  void AfterSocialProfile();
  void Sound() const {
    if (hooks_.clickSound) hooks_.clickSound();
  }
  void Popup(const std::string& t) const {
    if (hooks_.popupMessage) hooks_.popupMessage(t);
  }

  Net& net_;
  NetLogin& glue_;
  GlobalInfo& info_;
  CountryJson& country_;
  AccountStore& prefs_;
  const InstallKey* installKey_;
  Log& log_;
  Services services_;
  Hooks hooks_;
};

}  // namespace pool

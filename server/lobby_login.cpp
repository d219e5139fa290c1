/*
 * Runs the lobby's sign-in roads and the popups around them. The e-mail road hands the typed
 * fields straight to NetLogin, while guest, Facebook, Google and Apple each fill username and
 * nickname, ask for the country and finish in handleSocialCountryGet. Because those two members
 * are read only when the country answer comes, they must be set before GetCountry is called. The
 * busy flags cover the login view while a road is under way, and a road that stops early has to
 * clear them again.
 */
#include "server/lobby_login.h"

#include "core/log.h"
#include "server/account_store.h"
#include "server/country_lookup.h"
#include "server/global_info.h"
#include "server/net_base.h"
#include "server/net_login.h"

namespace pool {

namespace {
constexpr const char* kNoConnection = "Connection is not available. Try again later.";
constexpr const char* kNoEmail = "Please input your email address";
}  // namespace

LobbyLogin::LobbyLogin(Net& net, NetLogin& glue, GlobalInfo& info, CountryJson& country, AccountStore& prefs,
                       const InstallKey* installKey, Log& log, Services services, Hooks hooks)
    : net_(net), glue_(glue), info_(info), country_(country), prefs_(prefs), installKey_(installKey), log_(log),
      services_(std::move(services)), hooks_(std::move(hooks)) {}

// Moves the spinner and the grey-out together but leaves loginInteractable alone, which the e-mail
// road switches off separately.
void LobbyLogin::SocialBusy(bool on) {
  socialSigninAnimation = on;
  loginGrayOut = on;
}

// Undoes both kinds of waiting, that of the social roads and that of handleLoginClicked, so it
// fits whichever road was taken.
void LobbyLogin::ReleaseLoginControls() {
  loginGrayOut = false;
  socialSigninAnimation = false;
  loginInteractable = true;
}

// ---- E-mail ---------------------------------------------------------------------------

void LobbyLogin::handleMainMenuLoginClicked() {
  Sound();
  currentPopUp = popUp::mainMenuLogin;
  loginPopUpShown = true;
  // The form is filled from the profile held in memory, and only the value 1 counts as remembered.
  RememberMe = info_.myProfile.remember_me == 1;
  LoginEmail = info_.myProfile.username;
  LoginPassword = info_.myProfile.pass;
  popUpState = 1;
}

void LobbyLogin::handleLoginClicked() {
  Sound();
  // Both fields are checked before the controls are locked, so a missing entry leaves the form
  // ready for another try.
  if (LoginEmail.empty()) return Popup(kNoEmail);
  if (LoginPassword.empty()) return Popup("Please input your Password");
  loginGrayOut = true;
  loginInteractable = false;
  // Runs before the login request, so what is stored does not depend on whether the server accepts
  // the login.
  SaveRememberedLogin(prefs_, installKey_, RememberMe, LoginEmail, LoginPassword, log_);
  info_.myProfile.type = static_cast<int32_t>(Profile::ProfileType::Internal);
  glue_.OnLogin(LoginEmail, LoginPassword);
}

// ---- Guest and the social tail ------------------------------------------------------------

void LobbyLogin::handlePlayAsGuestClicked() {
  Updating = true;
  // The event fires only while no guestID is stored. This method does not store one itself, so
  // another click before that happens fires it again.
  if (!prefs_.HasKey("guestID") && hooks_.signUpEvent) hooks_.signUpEvent("Guest");
  Sound();
  // With no stored guestID both names are empty, and OnLoginSocial receives them that way.
  username = nickname = prefs_.GetString("guestID", "");
  info_.myProfile.type = static_cast<int32_t>(Profile::ProfileType::Guest);
  // The callback captures this, so the object must still exist when the country answer arrives.
  // The same holds for the other callbacks passed out below.
  country_.GetCountry([this](int32_t c) { handleSocialCountryGet(c); });
  // The practice flag is cleared last, as the lobby does; the login goes on from the country answer.
  if (hooks_.practiceOff) hooks_.practiceOff();
}

void LobbyLogin::handleSocialCountryGet(int32_t country) { glue_.OnLoginSocial(username, nickname, country); }

// Repeats the country step with the username and nickname left by the last sign-in; it sets
// neither them nor the profile type, so it relies on an earlier road having run.
void LobbyLogin::ReLogin() {
  Updating = true;
  country_.GetCountry([this](int32_t c) { handleSocialCountryGet(c); });
}

// ---- Popups and logout ---------------------------------------------------------------------

void LobbyLogin::handleForgotClicked() {
  Sound();
  // The hook runs before the flags are set, so closing the old popups cannot undo the one being
  // opened.
  if (hooks_.closePopUps) hooks_.closePopUps();
  loginPopUpShown = createAccountPopUpShown = false;
  currentPopUp = popUp::forgot;
  forgotPopUpShown = true;
  popUpState = 1;
}

void LobbyLogin::handleCreateButtonClicked() {
  Sound();
  if (hooks_.closePopUps) hooks_.closePopUps();
  loginPopUpShown = forgotPopUpShown = false;
  currentPopUp = popUp::register_;
  createAccountPopUpShown = true;
  popUpState = 1;
}

void LobbyLogin::handleResetClicked() {
  Sound();
  if (ForgotEmail.empty()) return Popup(kNoEmail);
  glue_.PasswordRecovery(ForgotEmail);
}

void LobbyLogin::OnResetBtn(const std::string& email) { glue_.PasswordRecovery(email); }

// Tries an existing Facebook session first and Google only when there is none. Only the spinner is
// switched on here, not the grey-out.
void LobbyLogin::SilentSignIn() {
  socialSigninAnimation = true;
  if (services_.facebook && services_.facebook->IsLoggedIn()) {
    services_.facebook->API("/me/picture?height=90&width=120",
                            [this](const FacebookGraphResult& r) { FBPictureCallback(r); });
    return;
  }
  // A missing service takes the same path as a refused sign-in, which hides the spinner and opens
  // the login view.
  if (!services_.playGames) return GoogleAuthCallback(false);
  services_.playGames->Authenticate(true, [this](bool ok) { GoogleAuthCallback(ok); });
}

void LobbyLogin::handleLogoutClicked() {
  // At most one service is signed out per call, and Facebook takes precedence when both have a
  // session.
  if (services_.facebook && services_.facebook->IsLoggedIn()) services_.facebook->LogOut();
  else if (services_.playGames && services_.playGames->IsAuthenticated()) services_.playGames->SignOut();
  if (hooks_.setLoggedOut) hooks_.setLoggedOut();
  // The lobby comes back on its login view, usable whichever road logged in:
  // nothing is waiting for an answer any more.
  ReleaseLoginControls();
  Updating = false;
  net_.StopOnlineStatus();
  if (hooks_.resetShopItems) hooks_.resetShopItems();
  // The scene is loaded last, after the flags, the online status and the shop items have been
  // reset.
  if (hooks_.loadLobbyScene) hooks_.loadLobbyScene();
}

// ---- Facebook --------------------------------------------------------------------------------

void LobbyLogin::handleFbLoginClicked() {
  if (hooks_.practiceOff) hooks_.practiceOff();
  SocialBusy(true);
  Sound();
  if (!services_.facebook) {
    log_.Warning("Facebook sign-in is not available here");
    return SocialBusy(false);
  }
  const std::vector<std::string> permissions = {"public_profile", "email", "user_friends"};
  // An existing session skips the permission dialog and joins the flow at the picture step, where
  // a new login arrives through FBAuthCallback.
  if (services_.facebook->IsLoggedIn()) {
    services_.facebook->API("/me/picture?height=120&width=120",
                            [this](const FacebookGraphResult& r) { FBPictureCallback(r); });
  } else {
    services_.facebook->LogInWithReadPermissions(permissions,
                                                 [this](const FacebookLoginResult& r) { FBAuthCallback(r); });
  }
}

void LobbyLogin::FBAuthCallback(const FacebookLoginResult& result) {
  if (!result.error.empty()) {
    Popup(kNoConnection);
    return SocialBusy(false);
  }
  // A cancelled dialog is the user's choice, so it releases the view without the connection popup
  // that an error gets.
  if (result.cancelled) return SocialBusy(false);
  services_.facebook->API("/me/picture?height=120&width=120",
                          [this](const FacebookGraphResult& r) { FBPictureCallback(r); });
}

void LobbyLogin::FBPictureCallback(const FacebookGraphResult& result) {
  // An answer with neither an error nor a picture falls through both branches: avatar_tex keeps
  // its old value and the profile request still goes out.
  if (result.error.empty() && !result.picture.empty()) {
    info_.myProfile.avatar_tex = result.picture;
  } else if (!result.error.empty()) {
    socialSigninAnimation = false;
    services_.facebook->LogOut();
  }
  services_.facebook->API("/me?fields=id,first_name", [this](const FacebookGraphResult& r) { FBProfileInfoCallback(r); });
}

void LobbyLogin::FBProfileInfoCallback(const FacebookGraphResult& result) {
  if (!result.error.empty()) {
    Popup(kNoConnection);
    services_.facebook->LogOut();
    return SocialBusy(false);
  }
  if (hooks_.signUpEvent) hooks_.signUpEvent("FaceBook");
  if (hooks_.sendFBLoginEvent) hooks_.sendFBLoginEvent();
  // A field absent from the answer becomes an empty text, and the login continues with it.
  username = result.Text("id").value_or("");
  nickname = result.Text("first_name").value_or("");
  info_.myProfile.type = static_cast<int32_t>(Profile::ProfileType::Facebook);
  AfterSocialProfile();
}

// Shared end of the Facebook and Google roads. If the loggedIn hook says a session is already
// open, only the view changes and no country or login request is made; without that hook the
// player counts as not logged in.
void LobbyLogin::AfterSocialProfile() {
  if (hooks_.loggedIn && hooks_.loggedIn()) {
    if (hooks_.openLoggedInView) hooks_.openLoggedInView();
    return;
  }
  country_.GetCountry([this](int32_t c) { handleSocialCountryGet(c); });
}

// ---- Google Play Games ---------------------------------------------------------------------------

void LobbyLogin::handleGoogleLoginClicked() {
  if (hooks_.practiceOff) hooks_.practiceOff();
  if (services_.playGames) services_.playGames->SetDebugLog(true);
  SocialBusy(true);
  Sound();
  if (!services_.playGames) return GoogleAuthCallback(false);
  services_.playGames->Authenticate(false, [this](bool ok) { GoogleAuthCallback(ok); });
}

void LobbyLogin::GoogleAuthCallback(bool success) {
  // Only the spinner goes on success; the grey-out stays, because the picture, the country and the
  // server login are still to come.
  socialSigninAnimation = false;
  if (!success) {
    // The grey-out goes too: with only the spinner hidden the login view would stay covered.
    loginGrayOut = false;
    if (hooks_.openLoginView) hooks_.openLoginView();
    return;
  }
  if (hooks_.loadPicture) {
    // playGames needs no null test here: success is true only when its own Authenticate callback
    // reports it.
    hooks_.loadPicture(services_.playGames->UserImageUrl(),
                       [this](std::optional<std::vector<uint8_t>> png) { GooglePictureCallback(std::move(png)); });
  } else {
    // Without a picture loader the sign-in carries on as if no picture had been found.
    GooglePictureCallback(std::nullopt);
  }
}

void LobbyLogin::GooglePictureCallback(std::optional<std::vector<uint8_t>> picture) {
  // With no picture the earlier avatar_tex is left as it was.
  if (picture) info_.myProfile.avatar_tex = std::move(*picture);
  username = services_.playGames->UserId();
  nickname = services_.playGames->UserName();
  if (hooks_.signUpEvent) hooks_.signUpEvent("Google");
  if (hooks_.sendGoogleLoginEvent) hooks_.sendGoogleLoginEvent();
  info_.myProfile.type = static_cast<int32_t>(Profile::ProfileType::Google);
  AfterSocialProfile();
}

// ---- Sign in with Apple ---------------------------------------------------------------------------

void LobbyLogin::OnAppleLoginClicked() {
  if (hooks_.practiceOff) hooks_.practiceOff();
  SocialBusy(true);
  SignInWithApple();
}

void LobbyLogin::SignInWithApple() {
  if (!services_.apple) return SocialBusy(false);
  services_.apple->LoginWithAppleId([this](std::optional<AppleCredential> credential, int32_t errorCode) {
    if (!credential) {
      log_.Warning("Sign in with Apple failed: error " + std::to_string(errorCode));
      return SocialBusy(false);
    }
    // The user id is stored before LoginSuccessFull examines the token, so it stays stored even if
    // the token is refused. CheckCredentialStatusForUserId can remove it later.
    prefs_.SetString("AppleUserId", credential->user);
    LoginSuccessFull(credential->user, credential);
  });
}

// Builds a display name from the part of the subject between its first two dots, or from
// everything after the first dot if there is no second. The first 26 characters of that part are
// skipped, so a part of 32 characters gives "Player" plus its last six. An empty result means the
// subject cannot be used.
std::string LobbyLogin::AppleNickname(const std::string& sub) {
  size_t a = sub.find('.');
  if (a == std::string::npos) return "";
  size_t b = sub.find('.', a + 1);
  std::string middle = sub.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  // At least 27 characters are required so that one or more remain after the skipped 26, and
  // substr never starts past the end.
  if (middle.size() < 27) return "";
  return "Player" + middle.substr(26);
}

// A chain of conditions that must all hold before anything is saved or sent. Each refusal releases
// the view, and the later ones also log a reason.
void LobbyLogin::LoginSuccessFull(const std::string& appleUser, const std::optional<AppleCredential>& credential) {
  (void)appleUser;
  if (!credential) return SocialBusy(false);
  if (!credential->isAppleIdCredential) return SocialBusy(false);
  // Must precede the verification, which dereferences the token.
  if (!credential->identityToken) return SocialBusy(false);
  std::string why;
  std::optional<AppleLoginData> claims = VerifyAppleToken(*credential->identityToken, services_.appleCheck,
                                                          hooks_.nowSeconds ? hooks_.nowSeconds() : 0, &why);
  if (!claims) {
    log_.Warning("Sign in with Apple: the identity token is refused: " + why);
    return SocialBusy(false);
  }
  // The name and e-mail come from the claims that VerifyAppleToken returned, not from the other
  // fields of the credential.
  const std::string nick = AppleNickname(claims->sub);
  if (claims->email.empty() || nick.empty()) {
    log_.Warning("Sign in with Apple: the token has no e-mail or no usable subject");
    return SocialBusy(false);
  }
  info_.myProfile.type = static_cast<int32_t>(Profile::ProfileType::Internal);
  // The subject stands in for the password of a remembered login: sealed, as a password is.
  SaveRememberedLogin(prefs_, installKey_, RememberMe, claims->email, claims->sub, log_);
  // Keeps the view covered during the country lookup, even if this point was reached without
  // OnAppleLoginClicked.
  SocialBusy(true);
  username = claims->email;
  nickname = nick;
  country_.GetCountry([this](int32_t c) { handleSocialCountryGet(c); });
}

void LobbyLogin::CheckCredentialStatusForUserId(const std::string& appleUser) {
  if (!services_.apple) return;
  services_.apple->GetCredentialState(appleUser,
                                      [this](std::optional<AppleCredentialState> state, std::string error) {
                                        // Failing to learn the state says nothing about the
                                        // credential, so the stored id is kept.
                                        if (!state) {
                                          log_.Warning("Sign in with Apple: credential state: " + error);
                                          return;
                                        }
                                        // Only these two states remove the stored id; for others
                                        // nothing changes.
                                        if (*state == AppleCredentialState::Revoked ||
                                            *state == AppleCredentialState::NotFound) {
                                          SocialBusy(false);
                                          prefs_.DeleteKey("AppleUserId");
                                        }
                                      });
}

}  // namespace pool

/*
 * The app-wide object that stays alive across scenes and connects the match, the lobby and the
 * download overlay. OnCreate seeds the preferences, registers this object in the engine's Statics
 * and installs hooks in shared contexts; OnRemove clears those hooks, because several of them
 * point into this object. Scene changes pass through here so that the presence status is set from
 * the old and the new scene before the load begins. On return to the foreground a logged-in player
 * is checked for a second login, which sends them back to the lobby.
 */
#include "app/game_manager.h"

#include "app/abbrevation_utility.h"
#include "app/audio_souces_manager.h"
#include "app/change_scene.h"
#include "app/default_value_for_game.h"
#include "app/dialog_ui.h"
#include "app/dynamic_localization.h"
#include "app/load_single_ball_game.h"
#include "app/shell_links.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"
#include "engine/net/digest.h"
#include "match/match_table.h"
#include "match/tutorial_script.h"
#include "server/global_info.h"
#include "server/net_settings.h"
#include "services/bbundle_manager.h"
#include "shop/table_model.h"
#include "social/avatar_picture.h"

namespace pool {

namespace {

using Keys = DefaultValueForGame;

// Compares finished scene names, so a short name must pass through SceneName first: "Game" is not
// a match here, "Game0" is.
bool IsMatchScene(std::string_view name) { return name == "Game0" || name == "Game0_Merged"; }

std::string Key(std::string_view key) { return std::string(key); }

}  // namespace

// Kept in the engine's context rather than in a global, so two engines in one process do not share
// an instance or a login state.
GameManager::Statics& GameManager::statics(Engine& engine) { return engine.Context<Statics>(); }

// ---- Creation and first run ------------------------------------------------------

void GameManager::OnCreate() {
  if (bundleLoader != nullptr) bundle = bundleLoader->Request();
  Preferences& prefs = engine().prefs();
  // The key's presence marks a device that has run before. The defaults are written once, and
  // later starts keep what the player chose.
  if (!prefs.HasKey(Key(Keys::prefs_firstTimeUser))) {
    prefs.SetString(Key(Keys::prefs_language), Key(Keys::defaultLanguage));
    prefs.SetFloat(Key(Keys::prefs_sensCoef), Keys::defaultSensCoef);
    prefs.SetString(Key(Keys::prefs_firstTimeUser), "yes");
    // "AddFriend" stays absent: letting others add the player is off until chosen.
    for (std::string_view key : {Keys::prefs_tapToAim, Keys::prefs_gameSound, Keys::prefs_inGameChat,
                                 Keys::prefs_showParticleEffect, Keys::prefs_friendNotifiucation})
      prefs.SetString(Key(key), "true");
  }
  isNineBallTutorialShown = prefs.GetString(Key(Keys::prefs_nineBallForFirstTime)) == "true";
  // Read after the defaults are written, so a first run starts with sound on.
  engine().Context<AppAudio>().out().SetMasterVolume(IsSoundOn() ? 1.0f : 0.0f);
  prefs.Save();

  Statics& s = statics(engine());
  // A second manager removes itself before it touches the hooks below, which keep pointing at the
  // first. Its OnRemove then does nothing, as it is not the registered instance.
  if (s.instance != nullptr && s.instance != this) {
    engine().Remove(object());
    return;
  }
  engine().SetTargetFrameRate(50);
  s.noPhysics = s.isMobile;
  // Made anew at each registration and sent with the duplicate-login check in OnAppPause.
  s.instanceID = net::NewGuid();
  // The launcher keeps the loaded settings in the device context.
  s.masterKey = engine().Context<NetSettings>().masterKey;
  if (s.masterKey.empty()) engine().log().Warning("no signing master key in the settings; signed requests will fail");
  engine().log().Protect(s.masterKey);
  s.instance = this;
  engine().KeepAcrossScenes(object());
  // These lambdas and the match exit below capture this object, so they may not outlive it;
  // OnRemove empties them.
  engine().Context<BundlePictureTargets>() = {[this] { ShowImage(); }, [this] { ShowTexture(); }};
  // The match screens leave through the screen's ChangeScene (made when first
  // needed); playing again reloads the match at once.
  engine().Context<MatchExit>().loadScene = [this](const std::string& scene) { LeaveMatch(scene); };
  // The match's tutorials read and write this object's flags.
  TutorialFlags& tutorials = engine().Context<TutorialFlags>();
  // The tutorials hold the addresses of these members, not copies: a change on either side is seen
  // by the other at once. OnFirstFrame fills some of the flags later through the same members.
  tutorials.isTutorialShown = &isTutorialShown;
  tutorials.isPracticeMode = &isPracticeMode;
  tutorials.tutorialFinished = &tutorialFinished;
  tutorials.isOnePlayerTutorialShown = &isOnePlayerTutorialShown;
  tutorials.isPlayingOneBallTutorial = &isPlayingOneBallTutorial;
  tutorials.isNineBallTutorialShown = &isNineBallTutorialShown;
  Engine* device = &engine();
  // This hook needs the engine alone, so it captures the device and not the manager.
  tutorials.reloadGame = [device] { ReloadGameAfterTutorial(*device); };
  tutorials.ballToPot = [device](int n) { return DynamicLocalization::ballToPot(*device, n); };
  tutorials.coinsForResultScreen = [](int tier) { return DefaultValueForGame::GetCoinsForResultScreen(tier); };
  engine().Context<EffectSounds>().playPocketBalSound = [device](int32_t cueId) {
    // The audio manager is looked up at each sound, so a pocketed ball with none present is
    // silent.
    if (AudioSoucesManager* audio = AudioSoucesManager::Instance(*device)) audio->PlayPocketBalSound(cueId);
  };
  InitApplication();
}

void GameManager::OnActivate() {
  // The download overlay follows the bundle manager, made here on first use.
  Statics& s = statics(engine());
  // A filled list means this object is already subscribed; adding again would run every handler
  // twice.
  if (s.isMobileScene || !bundleListeners_.empty()) return;
  BBundleManager* m = BBundleManager::Instance(engine());
  if (m == nullptr) return;
  Engine* e = &engine();
  // The order of the five handles matters: OnDeactivate removes them by position, so a new or
  // moved entry must be changed there too.
  bundleListeners_ = {
      m->DownloadStarted.Add([this, e] {
        statics(*e).downloadPercent = 0;
        // The splash screen is left without the overlay, though the percentage is still tracked
        // there.
        if (downloadUI != nullptr && e->activeSceneName() != "Splash") downloadUI->SetActive(true);
        e->log().Debug("Download Started");
      }),
      m->DownloadPercentageChanged.Add([e, m] {
        statics(*e).downloadPercent = m->DownloadPercent;
        e->log().Debug("Download Percent: " + std::to_string(m->DownloadPercent));
      }),
      m->DownloadCompleted.Add([e] {
        // The shared percentage runs from 0 at the start to 1 here, whatever the last progress
        // report said.
        statics(*e).downloadPercent = 1;
        e->log().Debug("Download Finished");
      }),
      m->DownloadFailed.Add([e] { e->log().Debug("Download Failed"); }),
      m->AllDownloadsFinished.Add([this, e] {
        // The overlay waits for the whole queue, not for a single finished download, and is hidden
        // after the table has been asked to show its new textures.
        if (TableModel* table = e->FindComponent<TableModel>()) table->ShowTextures();
        if (downloadUI != nullptr) downloadUI->SetActive(false);
      })};
}

void GameManager::OnDeactivate() {
  // Reads the stored pointer and not Instance, which would make a bundle manager just to
  // unsubscribe from it.
  BBundleManager* m = engine().Context<BBundleManager::Statics>()._instance;
  if (m != nullptr && bundleListeners_.size() == 5) {
    m->DownloadStarted.Remove(bundleListeners_[0]);
    m->DownloadPercentageChanged.Remove(bundleListeners_[1]);
    m->DownloadCompleted.Remove(bundleListeners_[2]);
    m->DownloadFailed.Remove(bundleListeners_[3]);
    m->AllDownloadsFinished.Remove(bundleListeners_[4]);
  }
  // The empty list is what lets the next OnActivate subscribe again.
  bundleListeners_.clear();
}

// True means the bundle still has to be loaded: no loaded asset bears the name, or there is no
// bundle manager yet. The asset's own name is compared, not the key it is stored under.
bool GameManager::LoadBundle(const std::string& name) const {
  const BBundleManager* m = engine().Context<BBundleManager::Statics>()._instance;
  if (m == nullptr) return true;
  for (const auto& [key, asset] : m->Bundles())
    if (asset.name == name) return false;
  return true;
}

const BundleAsset* GameManager::LoadTexture(const std::string& name) const {
  const BBundleManager* m = engine().Context<BBundleManager::Statics>()._instance;
  return m != nullptr ? m->GetAssetOfType(name, kTextureType) : nullptr;
}

const BundleAsset* GameManager::LoadTableSprite(const std::string& id) const { return LoadTexture(id); }

void GameManager::ShowImage() {
  const BundleAsset* t = LoadTexture(assetName);
  // With no texture or no target the current picture stays.
  if (t == nullptr || waitImage == nullptr) return;
  // The texture's PNG is decoded once per call and handed to the window under
  // a name of its own, so a bundle picture never shadows an atlas sprite.
  std::string why;
  // The byte and side limits bound what one downloaded picture may cost in memory; `why` receives
  // the reason for the log.
  std::optional<Picture> p = DecodePicture(t->data, kMaxBundlePictureBytes, kMaxBundlePictureSide, &why);
  if (!p) {
    engine().log().Warning("bundle: the picture " + t->name + " does not decode (" + why + "); nothing is shown");
    return;
  }
  RgbaPicture pixels;
  pixels.width = p->width;
  pixels.height = p->height;
  pixels.rgba = std::move(p->rgba);
  const std::string name = BundlePictureName(t->name);
  // The sprite is switched after the store has accepted the pixels, so the image is not pointed at
  // a name that was refused.
  if (!engine().Context<UiPictures>().Put(name, std::move(pixels))) return;
  waitImage->sprite = name;
}

// Unlike ShowImage, a missing texture is not ignored: waitMat becomes null.
void GameManager::ShowTexture() { waitMat = LoadTexture(assetName); }

void GameManager::OnFirstFrame() {
  // A duplicate on its way out does not read the saved progress. The flags are stored as integers,
  // and any value above zero counts as shown.
  if (statics(engine()).instance != this) return;
  const Preferences& prefs = engine().prefs();
  isOnePlayerTutorialShown = prefs.GetInt(Key(Keys::prefs_OneBallTutorialShown)) > 0;
  isFirstTutorialComplete = isOnePlayerTutorialShown;
  isTutorialShown = prefs.GetInt(Key(Keys::prefs_tutorialShown)) > 0;
}

void GameManager::OnRemove() {
  Statics& s = statics(engine());
  // Without this test, removing a duplicate would unhook the manager still in use.
  if (s.instance != this) return;
  s.instance = nullptr;
  engine().Context<BundlePictureTargets>() = {};
  engine().Context<MatchExit>().loadScene = nullptr;
  // Puts back empty flags, so the tutorials are not left with addresses inside a removed object.
  engine().Context<TutorialFlags>() = TutorialFlags{};
  engine().Context<EffectSounds>() = EffectSounds{};
}

void GameManager::InitApplication() {
  Statics& s = statics(engine());
  s.runInBackground = true;
  s.screenNeverSleeps = true;
}

// ---- Settings --------------------------------------------------------------------

bool GameManager::ReadSetting(std::string_view key) const { return engine().prefs().GetString(Key(key)) == "true"; }

void GameManager::WriteSetting(std::string_view key, bool on) {
  engine().prefs().SetString(Key(key), on ? "true" : "false");
  // Saved with each change, so a choice does not depend on a later save.
  engine().prefs().Save();
}

// Like the other switches, this reads as on for the exact text "true" and as off for anything
// else.
bool GameManager::IsSoundOn() const { return ReadSetting(Keys::prefs_gameSound); }
// Stores the choice; OnCreate is where the master volume is set from it.
void GameManager::SetSoundOn(bool on) { WriteSetting(Keys::prefs_gameSound, on); }
bool GameManager::IsTapToAimOn() const { return ReadSetting(Keys::prefs_tapToAim); }
void GameManager::SetTapToAimOn(bool on) { WriteSetting(Keys::prefs_tapToAim, on); }
bool GameManager::IsInGameChatOn() const { return ReadSetting(Keys::prefs_inGameChat); }
void GameManager::SetInGameChatOn(bool on) { WriteSetting(Keys::prefs_inGameChat, on); }
bool GameManager::IsAddFriendOn() const { return ReadSetting(Keys::prefs_addAsFriend); }
void GameManager::AddFriendSet(bool on) { WriteSetting(Keys::prefs_addAsFriend, on); }
bool GameManager::NotifyWhenFriendOnline() const { return ReadSetting(Keys::prefs_friendNotifiucation); }
void GameManager::SetNotifyWhenFriendOnline(bool on) { WriteSetting(Keys::prefs_friendNotifiucation, on); }
bool GameManager::IsParticleEffectOn() const { return ReadSetting(Keys::prefs_showParticleEffect); }
void GameManager::SetParticleEffectOn(bool on) { WriteSetting(Keys::prefs_showParticleEffect, on); }

// ---- Scenes and presence -------------------------------------------------------------

std::string GameManager::SceneName(std::string_view name) {
  std::string scene(name);
  // A zero anywhere in the name counts as complete: "MainLobby" becomes "MainLobby0", while
  // "Game0_Merged" stays as it is.
  if (scene.find('0') == std::string::npos) scene += "0";
  return scene;
}

void GameManager::PresenceStep(const std::string& newName) {
  // Entering is looked at first: a match scene loaded again from itself (Play
  // again) is still a match.
  if (IsMatchScene(newName)) {
    SendStatus(2);
  } else if (IsMatchScene(engine().activeSceneName())) {
    SendStatus(1);
  }
}

void GameManager::LoadScene(std::string_view name) {
  const std::string scene = SceneName(name);
  PresenceStep(scene);
  engine().LoadScene(scene);
}

std::shared_ptr<SceneLoad> GameManager::LoadSceneAsynch(std::string_view name, bool allow) {
  const std::string scene = SceneName(name);
  // A practice match played logged out has no presence to report. Played
  // logged in, its entry set "in a match", so its exit sets the lobby again.
  if (!engine().Context<GlobalInfo>().IsPlayGuest() || statics(engine()).loggedIn) PresenceStep(scene);
  // The same load is kept here and handed back, so the caller can follow its progress while this
  // object also holds it.
  loadingOfScene = engine().LoadSceneInBackground(scene, allow);
  return loadingOfScene;
}

// The name is copied into a string for the routine, which runs on after the caller's view may have
// gone.
void GameManager::LoadSceneAsync(std::string_view name) { StartRoutine(LoadExactly(std::string(name))); }

Routine GameManager::LoadExactly(std::string name) {
  // Skips SceneName and the presence step. The routine holds the load until it is done, or leaves
  // at once if none was given.
  std::shared_ptr<SceneLoad> load = engine().LoadSceneInBackground(name, true);
  while (load != nullptr && !load->isDone()) co_await NextFrame();
}

void GameManager::LeaveMatch(const std::string& scene) {
  // Playing again goes straight to LoadScene, which keeps the status at "in a match".
  if (IsMatchScene(SceneName(scene))) {
    LoadScene(scene);
    return;
  }
  ChangeScene* change = ChangeScene::instance(engine());
  if (change == nullptr) {
    // The object belongs to the screen being left and goes with it.
    change = &engine().CreateObject("ChangeScene").Add<ChangeScene>();
    // An object made here has not been told where it is, so it learns from the active scene
    // whether a match is being left.
    change->isGameScene = IsMatchScene(engine().activeSceneName());
  }
  // The chart is loaded by its exact name, leaving the match room as an inactive member.
  if (scene == "ChartScene") {
    change->GoToChart();
    return;
  }
  change->goScene(scene);
}

bool GameManager::IsScene(std::string_view name) const {
  const std::string& active = engine().activeSceneName();
  // Accepts the short or the full name of the active scene: "MainLobby" matches "MainLobby0", but
  // asking for "MainLobby0" does not match a scene called "MainLobby".
  return active == name || active == std::string(name) + "0";
}

void GameManager::SendStatus(int32_t status) { statics(engine()).status = status; }

// ---- OK dialog ---------------------------------------------------------------------------

void GameManager::PopupMessage(const std::string& message, std::function<void()> callback) {
  // Without a dialog the text goes to the log and the callback is dropped, so a caller cannot
  // count on it running.
  if (dialog == nullptr) {
    engine().log().Warning("OK dialog missing; message not shown: " + message);
    return;
  }
  dialog->Open(message, std::move(callback));
}

// ---- Money text ------------------------------------------------------------------------------

std::string GameManager::CoinsConverter(int32_t amount) { return AbbrevationUtility::AbbreviateNumber(static_cast<float>(amount)); }
// The amount passes through a float, which keeps about seven significant digits; large balances
// are rounded before they are shortened.
std::string GameManager::CoinsConverter(int64_t amount) { return AbbrevationUtility::AbbreviateNumber(static_cast<float>(amount)); }
std::string GameManager::CoinsConverter(float amount) { return AbbrevationUtility::AbbreviateNumber(amount); }

// ---- Duplicate-login check ---------------------------------------------------------------------

void GameManager::OnAppPause(bool paused) {
  // Acts on the return to the foreground, not on the pause itself, and just for the registered
  // manager.
  if (paused || statics(engine()).instance != this) return;
  Statics& s = statics(engine());
  if (!s.loggedIn) return;
  ShellLinks& links = engine().Context<ShellLinks>();
  if (!links.getOnlineStatus) {
    engine().log().Warning("duplicate-login check skipped: no request hub");
    return;
  }
  // With no name hook the request goes out with an empty username.
  const std::string username = links.usernameLogin ? links.usernameLogin() : std::string();
  Engine* device = &engine();
  // The reply finds the app object again: nothing here outlives the engine.
  links.getOnlineStatus(username, s.instanceID, [device](int32_t status) {
    // A reply that finds no manager is dropped.
    if (GameManager* manager = GameManager::instance(*device)) manager->RecvOnlineCheck(status);
  });
}

void GameManager::RecvOnlineCheck(int32_t status) {
  // Zero means no conflict; any other status is treated as the account being in use elsewhere.
  if (status == 0) return;
  Statics& s = statics(engine());
  // Set before either way back to the lobby, so whatever runs during the reset already sees the
  // connection as lost.
  s.connectionLosted = true;
  if (LobbyLink* lobby = engine().Context<ShellLinks>().lobby) {
    lobby->ResetMainLobby();
  } else {
    // Outside the lobby there is no controller to reset; log out and go back to it.
    s.loggedIn = false;
    LoadScene("MainLobby");
  }
  PopupMessage("You already Signed in with this account! Please try another one.");
}

}  // namespace pool

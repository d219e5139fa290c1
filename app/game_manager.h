#pragma once
// The one app-wide object of the game. It lives for the whole run, across
// scene changes, and owns the first-run preference defaults, the frame rate,
// the launch GUID and the signing key, the six on/off settings, scene loading
// with the name rule and the presence status, the OK dialog and the
// duplicate-login check when the app comes back to the foreground.
//
// Its class-wide state lives in the device's Statics, reached through the
// engine (GameManager::statics(engine)); a second copy destroys itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/bbundle.h"
#include "engine/component.h"
#include "engine/scene_load.h"

namespace pool {

class BBundleLoader;
class Image;

class DialogUI;

class GameManager : public Component {
 public:
  enum class GameMode { EIGHTBALLPOOL = 0, NINEBALLPOOL = 1, ONEBALLPOOL = 2 };
  enum class GameGuideLines { GUIDELINES = 0, NONE = 1 };

  /// Class-wide state of the device.
  struct Statics {
    GameManager* instance = nullptr;  ///< the live app object
    /// Made new at every launch; its text form (8-4-4-4-12 lower-case hex) is
    /// sent as "appguid=" and feeds the request signing.
    std::string instanceID = "00000000-0000-0000-0000-000000000000";
    /// The request-signing master key, from the settings; never logged or shown.
    std::string masterKey;
    bool loggedIn = false;
    bool connectionLosted = false;
    /// Presence: 0 no login yet in this run, 1 online in the lobby, 2 in a match.
    int32_t status = 0;
    float downloadPercent = 0;  ///< asset-bundle download progress 0..1
    bool noPhysics = false;
    bool isMobile = false;
    bool isMobileScene = false;
    /// The app keeps running in the background, and the screen never sleeps;
    /// the window loop reads both.
    bool runInBackground = false;
    bool screenNeverSleeps = false;
  };
  static Statics& statics(Engine& engine);
  static GameManager* instance(Engine& engine) { return statics(engine).instance; }

  // ---- Fields shared by the lobby, the match screens and the tutorials ----
  GameMode mGameMode = GameMode::EIGHTBALLPOOL;
  bool isPracticeMode = false;
  bool isMyRoom = false;
  bool isOnePlayerTutorialShown = false;
  bool isFirstTutorialComplete = false;
  bool isTutorialShown = false;
  bool isNineBallTutorialShown = false;
  bool tutorialFinished = false;
  bool gameWon = false;
  bool isCameFromGame = false;
  bool isPlayingOneBallTutorial = false;
  bool isOpponentEffectCueSelected = false;
  bool isPlayerEffectCueSelected = false;
  bool isOfferWallAvailable = false;
  int32_t videoWatched = 0;
  std::vector<std::string> friendisOnline;
  std::vector<int32_t> cupStatus;
  /// The OK dialog (set in the scene).
  DialogUI* dialog = nullptr;
  /// The last load started by LoadSceneAsynch.
  std::shared_ptr<SceneLoad> loadingOfScene;

  // ---- Asset bundles (the download overlay and the pictures loaded from bundles) ----
  SceneObject* downloadUI = nullptr;
  Image* waitImage = nullptr;
  /// The loaded texture the wait material shows; none when cleared.
  const BundleAsset* waitMat = nullptr;
  std::string assetName;
  BBundleLoader* bundleLoader = nullptr;
  /// The request made from bundleLoader when the app object is created.
  BBundleObject bundle;
  /// True while no loaded asset has this name.
  bool LoadBundle(const std::string& name) const;
  /// The loaded texture named by a table item's id, as its picture; none when not loaded.
  const BundleAsset* LoadTableSprite(const std::string& id) const;
  const BundleAsset* LoadTexture(const std::string& name) const;
  /// The loaded texture named assetName on waitImage, drawn from its decoded
  /// pixels (nothing without one, or when it does not decode), or as waitMat
  /// (cleared without one).
  void ShowImage();
  /// The sprite name a bundle's picture is shown under.
  static std::string BundlePictureName(const std::string& assetName) { return "bundle/" + assetName; }
  /// Limits on a bundle picture decoded for the window.
  static constexpr size_t kMaxBundlePictureBytes = 4 * 1024 * 1024;
  static constexpr int kMaxBundlePictureSide = 2048;
  void ShowTexture();

  // ---- Settings: "true" reads as on, anything else (or nothing) as off ----
  bool IsSoundOn() const;
  void SetSoundOn(bool on);
  bool IsTapToAimOn() const;
  void SetTapToAimOn(bool on);
  bool IsInGameChatOn() const;
  void SetInGameChatOn(bool on);
  bool IsAddFriendOn() const;
  void AddFriendSet(bool on);
  bool NotifyWhenFriendOnline() const;
  void SetNotifyWhenFriendOnline(bool on);
  bool IsParticleEffectOn() const;
  void SetParticleEffectOn(bool on);

  // ---- Scenes and presence ----
  /// "0" appended to a name that holds no "0" anywhere ("Shop" -> "Shop0").
  static std::string SceneName(std::string_view name);
  /// Loads a scene at once after the name rule and the presence step.
  void LoadScene(std::string_view name);
  /// Starts a background load after the name rule and the presence step (no
  /// presence step during practice play against the computer); holds the
  /// activation back when `allow` is false.
  std::shared_ptr<SceneLoad> LoadSceneAsynch(std::string_view name, bool allow);
  /// Loads exactly this scene in the background; no suffix, no presence step.
  void LoadSceneAsync(std::string_view name);
  /// The active scene is `name` or `name` followed by "0".
  bool IsScene(std::string_view name) const;
  void SendStatus(int32_t status);

  // ---- OK dialog and loading hook ----
  /// Shows the app-wide OK dialog with the message as a localisation term;
  /// `callback` may be empty. A second call replaces the message and callback.
  void PopupMessage(const std::string& message, std::function<void()> callback = {});
  /// Called by the request hub around every request; shows nothing.
  void ShowLoading(bool) {}

  // ---- Other ----
  static std::string CoinsConverter(int32_t amount);
  static std::string CoinsConverter(int64_t amount);
  static std::string CoinsConverter(float amount);
  void InitApplication();
  /// The duplicate-login reply: a status other than 0 means the account is
  /// signed in elsewhere.
  void RecvOnlineCheck(int32_t status);

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFirstFrame() override;
  void OnRemove() override;
  void OnAppPause(bool paused) override;

 private:
  bool ReadSetting(std::string_view key) const;
  void WriteSetting(std::string_view key, bool on);
  void PresenceStep(const std::string& newName);
  /// A match screen's button asks for `scene`.
  void LeaveMatch(const std::string& scene);
  Routine LoadExactly(std::string name);
  std::vector<int64_t> bundleListeners_;
};

}  // namespace pool

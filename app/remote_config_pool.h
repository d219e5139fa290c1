#pragma once
// The version gate of the first scene. The promotion loader hands it the
// store versions; an equal Android version goes on to the boot scene "Splash",
// a different one shows the forced-update popup (store button only) or the
// optional-update popup (store button or go on). Without version data the
// loader's 3 s fallback goes on to "Splash". The boot load starts at most once.

#include <cstdint>
#include <string>

#include "app/build_settings.h"
#include "engine/component.h"

namespace pool {

class Button;
class Engine;
class Text;

class RemoteConfigPool : public Component {
 public:
  /// The first scene's name.
  static constexpr const char* kSceneName = "VersionGate";
  /// Seconds the fallback waits for version data before going on.
  static constexpr float kFallbackSeconds = 3.0f;

  // ---- Store versions, as the promotion file gave them ----
  std::string appVersionAndroid = "0.0.0";
  std::string appVersionIOS = "0.0.0";
  /// 1 forced update, 0 optional update.
  int32_t forceUpdateAndroid = 0;
  int32_t forceUpdateIOS = 0;
  /// Version data has reached the gate.
  bool isGotResponseFromInternet = false;
  /// The boot scene load has been started.
  bool isSceneStartedLoading = false;

  // ---- Screen objects of the first scene (any may be null) ----
  SceneObject* mForceUpdatePopup = nullptr;
  SceneObject* mOptionalUpdatePopup = nullptr;
  /// The no-connection popup; no step shows it.
  SceneObject* mRefereshPopup = nullptr;
  Button* mForceUpdateButton = nullptr;
  Button* mOptionalUpdateYesButton = nullptr;
  Button* mOptionalUpdateNoButton = nullptr;
  Button* mRefereshSceneButton = nullptr;
  /// Detail line of the popups; the gate leaves it as the scene wrote it.
  Text* m_DetailText = nullptr;

  /// This app's own version text, compared exactly with the store's.
  std::string appVersion = BuildSettings::Current().appVersion;

  /// The promotion file's four texts: the versions kept as they are, the
  /// force values read as "1" forced and anything else optional; then the check.
  void GetVersion(const std::string& appVersionAndroid, const std::string& forceUpdateAndroid,
                  const std::string& appVersionIOS, const std::string& forceUpdateIOS);
  /// The fallback, started by the promotion loader on its own object (which
  /// outlives the first scene): after 3 s, with no version data at the gate of
  /// the open scene, go on to "Splash". A gate gone by then is left alone.
  static Routine WaitForShowPopup(Engine* engine);
  /// Starts the fallback on the gate itself.
  void MoveToNextScene();
  /// Opens this app's store page.
  void GoToPlaystore();

  void OnForceUpdateButtonClicked();
  void OnOptionalUpdateButtonYesClicked();
  void OnOptionalUpdateButtonNoClicked();
  void OnCheckInterentConnectionButtonClicked();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void CheckForAction();
  /// Goes on to the boot scene, once.
  void GoOn();
  Routine LoadYourAsyncScene(std::string levelName);
};

/// Registers the first scene: the gate with its three popups, and the
/// promotion loader (kept across scenes).
void RegisterFirstScene(Engine& engine);

}  // namespace pool

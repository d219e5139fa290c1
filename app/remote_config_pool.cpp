/*
 * Decides whether the player may go on from the first scene, and builds that scene. Version texts
 * enter through GetVersion, are stored, and lead either to the boot scene or to one of two update
 * popups. The optional popup's "Later", the retry button and the timed fallback all end in GoOn,
 * which starts the load once. Two flags tie these paths together: one records that version data
 * came, the other that the load has begun.
 */
#include "app/remote_config_pool.h"

#include "app/get_links_from_web.h"
#include "app/promotions.h"
#include "app/screen_parts.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace pool {

// ---- The check ---------------------------------------------------------------------

void RemoteConfigPool::GetVersion(const std::string& androidVersion, const std::string& androidForce,
                                  const std::string& iosVersion, const std::string& iosForce) {
  // All four values are stored before the check runs, since CheckForAction reads the members. The
  // iOS pair is kept but takes no part in the choice.
  appVersionAndroid = androidVersion;
  appVersionIOS = iosVersion;
  forceUpdateAndroid = ForceValue(androidForce);
  forceUpdateIOS = ForceValue(iosForce);
  CheckForAction();
}

void RemoteConfigPool::CheckForAction() {
  // Set before any choice is made, so that a fallback still waiting does not carry the player past
  // an update popup.
  isGotResponseFromInternet = true;
  // Texts, compared exactly: "1.2" and "1.2.0" differ, and so does an older store version.
  if (appVersionAndroid == appVersion) {
    GoOn();
  } else if (forceUpdateAndroid == 1) {
    // Reached only for a force value of exactly 1; any other value takes the optional branch. With
    // app version "1.2", store version "1.3" and force 1, this popup appears, and its button leads
    // to the store without calling GoOn.
    if (mForceUpdatePopup != nullptr) mForceUpdatePopup->SetActive(true);
  } else {
    if (mOptionalUpdatePopup != nullptr) mOptionalUpdatePopup->SetActive(true);
  }
}

void RemoteConfigPool::GoOn() {
  // Several paths can arrive here, such as "Later" pressed twice or the retry button followed by
  // the fallback. The first one sets the flag and the rest return, so the scene is not loaded
  // twice.
  if (isSceneStartedLoading) return;
  isSceneStartedLoading = true;
  StartRoutine(LoadYourAsyncScene("Splash"));
}

Routine RemoteConfigPool::LoadYourAsyncScene(std::string levelName) {
  isSceneStartedLoading = true;
  if (levelName.empty()) levelName = "Splash";
  // A null load ends the routine at once; otherwise it resumes once a frame until the load is
  // done.
  std::shared_ptr<SceneLoad> load = engine().LoadSceneInBackground(levelName, true);
  while (load != nullptr && !load->isDone()) co_await NextFrame();
}

// ---- Fallback ------------------------------------------------------------------------

Routine RemoteConfigPool::WaitForShowPopup(Engine* engine) {
  // The routine is static and holds only the engine pointer, so no gate has to survive the wait.
  // The engine itself must.
  co_await Wait(kFallbackSeconds);
  // The gate is looked up again: the scene may have changed during the wait.
  RemoteConfigPool* gate = engine->FindComponent<RemoteConfigPool>();
  // Does nothing when the open scene has no gate or when version data has arrived. Otherwise it
  // takes the same way as the retry button, and GoOn still guards against a second load.
  if (gate != nullptr && !gate->isGotResponseFromInternet) gate->OnCheckInterentConnectionButtonClicked();
}

void RemoteConfigPool::MoveToNextScene() { StartRoutine(WaitForShowPopup(&engine())); }

// ---- Buttons ----------------------------------------------------------------------------

void RemoteConfigPool::GoToPlaystore() {
  engine().Context<ShellLinks>().OpenURL(BuildSettings::Current().StorePage(), engine().log());
}

void RemoteConfigPool::OnForceUpdateButtonClicked() { GoToPlaystore(); }
void RemoteConfigPool::OnOptionalUpdateButtonYesClicked() { GoToPlaystore(); }
void RemoteConfigPool::OnOptionalUpdateButtonNoClicked() { GoOn(); }
void RemoteConfigPool::OnCheckInterentConnectionButtonClicked() { GoOn(); }

void RemoteConfigPool::OnActivate() {
  // Listeners are attached on each activation and cleared in OnDeactivate; keep the two in step,
  // or a reactivated gate could answer one press more than once. Each button is checked because a
  // scene may leave it out.
  if (mForceUpdateButton != nullptr) mForceUpdateButton->onClick.Listen([this] { OnForceUpdateButtonClicked(); });
  if (mOptionalUpdateYesButton != nullptr)
    mOptionalUpdateYesButton->onClick.Listen([this] { OnOptionalUpdateButtonYesClicked(); });
  if (mOptionalUpdateNoButton != nullptr)
    mOptionalUpdateNoButton->onClick.Listen([this] { OnOptionalUpdateButtonNoClicked(); });
  if (mRefereshSceneButton != nullptr)
    mRefereshSceneButton->onClick.Listen([this] { OnCheckInterentConnectionButtonClicked(); });
}

void RemoteConfigPool::OnDeactivate() {
  // These buttons serve the gate alone.
  for (Button* b : {mForceUpdateButton, mOptionalUpdateYesButton, mOptionalUpdateNoButton, mRefereshSceneButton})
    if (b != nullptr) b->onClick.RemoveAllListeners();
}

// ---- The first scene ---------------------------------------------------------------------

namespace {

// One popup: a panel with a title, a detail line and its buttons, hidden.
SceneObject& Popup(Engine& engine, const std::string& name, SceneObject& parent, const std::string& title,
                  const std::string& detail, Text** detailOut = nullptr) {
  using namespace screen;
  // Popups share one size and place, and differ in their texts and in the buttons the caller adds
  // to the returned object.
  SceneObject& popup = Panel(engine, name, &parent, {640, 340}, {0, -40}, {0.06f, 0.16f, 0.12f, 0.99f});
  Label(engine, name + "Title", &popup, {580, 56}, {0, 115}, title, 36).bold = true;
  // The detail line is handed out only on request; a null detailOut means the caller does not need
  // it.
  Text& line = Label(engine, name + "Detail", &popup, {580, 110}, {0, 25}, detail, 26);
  if (detailOut != nullptr) *detailOut = &line;
  // Built hidden, so that the player sees a popup only once CheckForAction turns it on.
  popup.SetActive(false);
  return popup;
}

void BuildFirstScene(Engine& engine) {
  using namespace screen;
  SceneObject& root = CanvasRoot(engine, "VersionGate", 0);
  // The background covers the screen but is no raycast target, so it does not take pointer hits
  // itself.
  Panel(engine, "Background", &root, {1280, 720}, {0, 0}, kBackground).Get<Image>()->raycastTarget = false;
  Label(engine, "Title", &root, {900, 90}, {0, 230}, "Corvello Pool", 64).bold = true;
  Label(engine, "Checking", &root, {700, 50}, {0, 150}, "Checking for updates...", 28);
  RemoteConfigPool& gate = root.Add<RemoteConfigPool>();

  Text* detail = nullptr;
  SceneObject& forced = Popup(engine, "ForceUpdatePopup", root, "Update required",
                             "A new version of Corvello Pool is in the store. Update it to go on playing.", &detail);
  gate.mForceUpdatePopup = &forced;
  // Points at the forced popup's line only; the other two popups keep theirs to themselves.
  gate.m_DetailText = detail;
  gate.mForceUpdateButton = &MakeButton(engine, "ForceUpdate", &forced, {260, 64}, {0, -110}, "Update");

  SceneObject& optional = Popup(engine, "OptionalUpdatePopup", root, "Update available",
                               "A new version of Corvello Pool is in the store.");
  gate.mOptionalUpdatePopup = &optional;
  // The two buttons are 240 wide with centres 280 apart, at -140 and 140, which leaves a gap of 40
  // between them.
  gate.mOptionalUpdateYesButton = &MakeButton(engine, "OptionalUpdateYes", &optional, {240, 64}, {-140, -110}, "Update");
  gate.mOptionalUpdateNoButton = &MakeButton(engine, "OptionalUpdateNo", &optional, {240, 64}, {140, -110}, "Later");

  SceneObject& refresh =
      Popup(engine, "RefreshPopup", root, "No connection", "Check your connection and try again.");
  gate.mRefereshPopup = &refresh;
  gate.mRefereshSceneButton = &MakeButton(engine, "RefreshScene", &refresh, {260, 64}, {0, -110}, "Retry");

  // The promotion loader lives beside the gate and stays for the run.
  engine.CreateObject("GetLinksFromWeb").Add<GetLinksFromWeb>();
}

}  // namespace

// Passes the builder as a function under the gate's scene name; the objects are made when the
// builder runs, not here.
void RegisterFirstScene(Engine& engine) { engine.RegisterScene(RemoteConfigPool::kSceneName, BuildFirstScene); }

}  // namespace pool

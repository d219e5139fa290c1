/*
 * Takes the device from the splash screen to the lobby. OnCreate publishes the controller and
 * starts the social clients; OnFirstFrame asks for the lobby, starts the worker and restores the
 * remembered login. After that OnFrame adds the creep and takes in the load's progress until both
 * have come far enough, then joins the worker and starts the delayed activation. That order must
 * stay, since the worker fills lists in GlobalInfo that the main thread may read only after the
 * join.
 */
#include "app/progress.h"

#include <cmath>

#include "app/account_services.h"
#include "app/country_list.h"
#include "app/debug_script.h"
#include "app/game_manager.h"
#include "app/screen_parts.h"
#include "app/social_clients.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "rules/data/bet.h"
#include "rules/data/user_data.h"
#include "server/global_info.h"
#include "shop/items/catalogue.h"

namespace pool {

// The state hangs on the engine, not on a C++ static, so it survives the boot scene together with
// its controller.
Progress::Statics& Progress::statics(Engine& engine) { return engine.Context<Statics>(); }

// country_list is a reference, so the built-in list has to outlive this component.
Progress::Progress() : country_list(BuiltInCountryNames()) {}

// ---- The worker's loaders ---------------------------------------------------------------

void Progress::LoadCueList(GlobalInfo& info, int32_t& cueCn) {
  // The pool:: prefix is needed: inside the class the plain name finds the member function first
  // and hides the catalogue's loader.
  pool::LoadCueList(info.cue_List, info.tournamentCue, cueCn);
}
void Progress::LoadAvatarList(GlobalInfo& info) { pool::LoadAvatarList(info.avatar_List); }
void Progress::LoadTableSegList(GlobalInfo& info) { pool::LoadTableSegList(info.tableseg_List); }
void Progress::LoadTableColorList(GlobalInfo& info) { pool::LoadTableColorList(info.tablecolor_List); }
void Progress::LoadTablePatternList(GlobalInfo& info) { pool::LoadTablePatternList(info.tablepattern_List); }
void Progress::LoadCountryList(GlobalInfo& info) { pool::LoadCountryList(info); }

void Progress::LoadDataFromServer(GlobalInfo& info, int32_t& cueCn) {
  // Filled afresh, so a list made room for earlier is not appended to.
  info.tBet_List.clear();
  LoadTournamentBets(info.tBet_List);
  info.pBet_List.clear();
  LoadPlayGameBets(info.pBet_List);
  LoadCueList(info, cueCn);
  LoadAvatarList(info);
  LoadTableSegList(info);
  LoadTableColorList(info);
  LoadTablePatternList(info);
  LoadCountryList(info);
}

// ---- Life ------------------------------------------------------------------------------------

void Progress::OnCreate() {
  Statics& s = statics(engine());
  s.LoadScreenType = ScreenType::size16_9;
  s.instance = this;
  StartSocialClients();
}

void Progress::StartSocialClients() {
  SocialClients& social = engine().Context<SocialClients>();
  pool::StartSocialClients(engine());
  // When the flag is already set, neither the initialisation nor this activation event is
  // repeated.
  if (!social.facebookInitialized) {
    // The callback holds the engine, not this component, so it does not depend on the boot scene
    // still being there when it runs.
    Engine* device = &engine();
    social.InitFacebook([device] {
      SocialClients& clients = device->Context<SocialClients>();
      if (clients.facebookInitialized) {
        clients.ActivateApp();
      } else if constexpr (DebugAids::kEnabled) {
        device->log().Info("Failed to Initialize the Facebook SDK");
      }
    });
  }
  social.ActivatePlayGames(DebugAids::kEnabled);
}

void Progress::OnFirstFrame() {
  LoadScene("MainLobby0");
  Engine& e = engine();
  GlobalInfo& info = e.Context<GlobalInfo>();
  int32_t& cueCn = statics(e).cueCn;
  // The lists are reached here, on the main thread: the worker touches no engine state.
  m_Thread.Start([&info, &cueCn](std::stop_token) { LoadDataFromServer(info, cueCn); });

  // The worker may still be running from here on, so this code keeps to the profiles and away from
  // the lists being filled.
  info.myProfile = Profile{};
  info.opponentProfile = Profile{};
  if (AccountServices* services = e.Context<AccountHub>().services.get()) {
    RememberedLogin remembered = services->roads().ReadRememberedLogin();
    info.myProfile.remember_me = remembered.remember_me;
    info.myProfile.username = remembered.username;
    info.myProfile.pass = remembered.pass;
  } else {
    // Without the account services there is no key to open the stored password.
    info.myProfile.remember_me = e.prefs().GetInt("rememberme");
    info.myProfile.username = e.prefs().GetString("username");
  }
  e.Context<UserData>().Init();
}

void Progress::OnRemove() {
  // Covers a scene that goes before the trigger. In a normal boot OnFrame has joined already, so
  // Join has to accept a second call.
  m_Thread.Join();
  Statics& s = statics(engine());
  // A newer controller may have put itself here already; its entry must not be cleared.
  if (s.instance == this) s.instance = nullptr;
}

// ---- The lobby load ----------------------------------------------------------------------------

void Progress::LoadScene(const std::string& sceneName) {
  // The flag is set before the routine starts and is not cleared again, so a second request is
  // dropped even in the same frame and whatever scene it names.
  if (loadStarted) return;
  loadStarted = true;
  StartRoutine(RequestLoad(sceneName));
}

// The name is taken by value because the routine goes on after LoadScene has returned, when the
// caller's string may be gone.
Routine Progress::RequestLoad(std::string sceneName) {
  co_await NextFrame();
  if (GameManager* manager = GameManager::instance(engine())) {
    manager->LoadSceneAsynch(sceneName, false);
  } else {
    engine().log().Error("boot: no app object to load " + sceneName);
  }
}

Routine Progress::waitToUpdate() {
  co_await Wait(2.0f);
  LoadScene("MainLobby0");
}

Routine Progress::waitToActivate() {
  co_await Wait(0.5f);
  // Looked up after the wait, so the routine holds no pointer to the manager or the load across
  // the half second.
  if (GameManager* manager = GameManager::instance(engine()); manager != nullptr && manager->loadingOfScene)
    manager->loadingOfScene->allowSceneActivation = true;
}

// ---- Every frame -------------------------------------------------------------------------------

void Progress::OnFrame() {
  // The creep counts frames, not seconds. The bar is drawn before the load's share is refreshed
  // below, so it shows the share of the frame before.
  if (engine().activeSceneName() == kSceneName) IncreaseProgress(kCreepPerFrame);
  GameManager* manager = GameManager::instance(engine());
  // Once load is false the share is no longer refreshed, which keeps the 0.5 set at the trigger.
  if (manager != nullptr && manager->loadingOfScene && load) progressScene = manager->loadingOfScene->progress() * 0.5f;
  // A held load reports exactly 0.9, so its share is exactly 0.45.
  if (progressScene == 0.45f && progress >= 0.5f) {
    m_Thread.Join();  // normally long done: it only fills tables in memory
    load = false;
    // Besides filling the scene's share, this makes the equality test above fail in later frames,
    // so the trigger fires once.
    progressScene = 0.5f;
    StartRoutine(waitToActivate());
  }
}

void Progress::IncreaseProgress(float amount) {
  progress += amount;
  // The creep itself runs on past 1; only its share is capped. A slow load therefore holds the bar
  // at no more than 0.5 + 0.45 = 0.95 until the trigger.
  const float half = progress > 1.0f ? 0.5f : progress * 0.5f;
  const float fill = half + progressScene;
  if (loadingProgressText != nullptr) loadingProgressText->text = BarText(fill);
  if (loadingProgressImage != nullptr) loadingProgressImage->fillAmount = fill;
}

std::string Progress::BarText(float fill) {
  return "loading " + std::to_string(static_cast<int>(fill * 100.0f)) + "%";
}

Progress::ScreenType Progress::DetectScreenType(float width, float height) {
  const float ratio = width / height;
  // Distances are absolute, so a screen wider than 16:9 still gets that class: 2340 x 1080 is
  // 2.167, which is 0.389 from 16/9 and 0.833 from 4/3.
  return std::fabs(ratio - 16.0f / 9.0f) <= std::fabs(ratio - 4.0f / 3.0f) ? ScreenType::size16_9
                                                                             : ScreenType::size4_3;
}

// ---- The scene ------------------------------------------------------------------------------------

namespace {

void BuildBootScene(Engine& engine) {
  using namespace screen;
  SceneObject& root = CanvasRoot(engine, "Splash", 0);
  SceneObject& bg = Panel(engine, "loadingBG", &root, {1280, 720}, {0, 0}, kBackground);
  bg.Get<Image>()->raycastTarget = false;
  Label(engine, "Title", &root, {900, 90}, {0, 120}, "Corvello Pool", 64).bold = true;
  // The controller is added before the bar exists, so its OnCreate must not use the bar's
  // pointers, which are filled in below.
  Progress& boot = root.Add<Progress>();
  boot.loadingBG = &bg;
  Panel(engine, "LoadingBar", &root, {820, 40}, {0, -180}, {0.02f, 0.12f, 0.08f, 1});
  SceneObject& fill = Panel(engine, "LoadingFill", &root, {800, 24}, {0, -180}, kButton);
  Image& image = *fill.Get<Image>();
  // A filled image is cut off at fillAmount, so the controller moves the bar with one number from
  // 0 to 1 and leaves the panel's size alone.
  image.type = Image::Type::Filled;
  image.fillMethod = Image::FillMethod::Horizontal;
  image.fillAmount = 0;
  boot.loadingProgressImage = &image;
  boot.loadingProgressText = &Label(engine, "LoadingText", &root, {600, 50}, {0, -125}, "loading 0%", 30);
}

}  // namespace

void RegisterBootScene(Engine& engine) { engine.RegisterScene(Progress::kSceneName, BuildBootScene); }

}  // namespace pool

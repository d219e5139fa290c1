#pragma once
// The boot scene "Splash". Its controller starts the social clients, asks for
// the lobby "MainLobby0" in the background with its activation held back,
// fills the built-in catalogues on one worker thread, makes the two player
// profiles, reads the remembered login, builds the computer-opponent
// templates and shows the loading bar ("loading N%"). When the bar's fixed
// creep has reached half way and the lobby is loaded up to its hold, it joins
// the worker and lets the lobby activate 0.5 s later.
//
// The worker writes only plain lists of the game state (stake tiers, item
// catalogues, country names, the tournament-cue registry); nothing on the main
// thread reads them before the join, which comes before the lobby exists.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "core/worker.h"

namespace pool {

class Engine;
class GlobalInfo;
class Image;
class Text;

class Progress : public Component {
 public:
  /// The boot scene's name.
  static constexpr const char* kSceneName = "Splash";
  /// Creep added per frame while "Splash" is the active scene.
  static constexpr float kCreepPerFrame = 0.005f;

  enum class ScreenType { size4_3 = 0, size16_9 = 1 };

  /// Class-wide state of the device; it outlives the boot scene.
  struct Statics {
    /// The live boot controller; null once the boot scene is gone.
    Progress* instance = nullptr;
    /// The layout class the lobby, match and tournament screens read.
    ScreenType LoadScreenType = ScreenType::size16_9;
    /// Tournament cues registered so far (the cue catalogue keeps it).
    int32_t cueCn = 0;
  };
  static Statics& statics(Engine& engine);

  // ---- The bar ----
  /// The fixed creep, 0 upwards, +0.005 a frame (summed in single precision).
  float progress = 0;
  /// The lobby load's share of the bar, 0 to 0.5.
  float progressScene = 0;
  /// True until the lobby's activation has been triggered.
  bool load = true;
  /// The lobby load was asked for once.
  bool loadStarted = false;
  /// The catalogue worker.
  Worker m_Thread;
  /// The 238 country names, in their order.
  const std::vector<std::string>& country_list;

  // ---- Screen objects of the scene (any may be null) ----
  Text* loadingProgressText = nullptr;
  Image* loadingProgressImage = nullptr;
  SceneObject* loadingBG = nullptr;
  SceneObject* loadingBG_EU = nullptr;
  SceneObject* updatingCanvas = nullptr;
  SceneObject* updateCanvas = nullptr;
  bool mainLoadStarted = false;

  Progress();

  /// Asks for the background load of a scene once (activation held back).
  void LoadScene(const std::string& sceneName);
  /// Adds to the creep and redraws the bar and its text.
  void IncreaseProgress(float amount);
  /// 16:9 when the screen's width/height is at least as near to 16/9 as to
  /// 4/3 (a tie gives 16:9), else 4:3. The boot fixes 16:9 and calls nothing.
  static ScreenType DetectScreenType(float width, float height);
  /// The bar's text for a fill: "loading " + the whole percent + "%".
  static std::string BarText(float fill);

  // ---- The worker's loaders, in the order it runs them ----
  /// Everything the worker builds, in order. Plain lists only; no engine object.
  static void LoadDataFromServer(GlobalInfo& info, int32_t& cueCn);
  /// The item catalogues as records of the shop's item type: 50 cues (the
  /// tournament-cue registry starts again at 0), 41 avatars, 21 frames,
  /// 15 cloth colours, 15 cloth patterns. Each list is filled afresh.
  static void LoadCueList(GlobalInfo& info, int32_t& cueCn);
  static void LoadAvatarList(GlobalInfo& info);
  static void LoadTableSegList(GlobalInfo& info);
  static void LoadTableColorList(GlobalInfo& info);
  static void LoadTablePatternList(GlobalInfo& info);
  /// The 238 country names into GlobalInfo.country_List, afresh.
  static void LoadCountryList(GlobalInfo& info);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  Routine RequestLoad(std::string sceneName);
  Routine waitToActivate();
  /// Two seconds, then the lobby load; nothing starts it.
  Routine waitToUpdate();
  void StartSocialClients();
};

/// Registers the boot scene: its controller and the loading bar.
void RegisterBootScene(Engine& engine);

}  // namespace pool

#pragma once
// The tournament chart scene "ChartScene": the bracket drawing with its seven
// pair views and fifteen slot views, the loading overlay, the back button and
// the forfeit menu, the entry-fee failure and lost-connection popups, and the
// champion popup. ChartController runs one BracketRoom per visit on the
// device's room manager and request hub; the views only draw.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "social/bracket_room.h"

namespace pool {

class Image;
class Net;
class NetBracketServer;
class RoomManager;
class Text;
struct RequestContext;

/// What the chart needs of the app above it; each may be empty.
struct ChartPorts {
  std::function<void(const std::string& scene)> loadScene;
  std::function<void()> click;
  std::function<void()> fireworksSound;
  /// GameManager.connectionLosted := true.
  std::function<void()> connectionLost;
  /// Opens the profile window of a player (`ai`: a computer player's server
  /// profile); empty: the chart's own profile opener.
  std::function<void(int32_t userId, bool ai)> openProfile;
  /// The localised "Prize" and whether the language writes numbers first.
  std::function<std::string()> prizeTerm;
  std::function<bool()> rightToLeft;
  /// The wall clock in ticks, for the bracket's shared time base; empty: the system clock.
  std::function<int64_t()> wallTicks;
  /// A seed for the bracket's random draws; empty: from the system.
  std::function<uint32_t()> seed;
  /// The bracket's game server when it is not the app's request hub (a scripted one); empty: the hub.
  std::function<BracketServer*()> server;
};

/// One slot of the bracket.
class ChartUser : public Component {
 public:
  SceneObject* questionMark = nullptr;
  Image* avatar = nullptr;        ///< a built-in avatar
  Image* customAvatar = nullptr;  ///< an uploaded picture, shown once it has loaded
  Text* nickname = nullptr;
  Text* level = nullptr;
  Text* avatarText = nullptr;  ///< the avatar's name, where no picture is drawn
  Image* startImage = nullptr;  ///< the level's star
  Image* crown = nullptr;
  SceneObject* winner = nullptr;
  /// The potted-ball row and its seven images (one for each ball of a group).
  SceneObject* holes = nullptr;
  std::vector<SceneObject*> balls;
  int32_t user_id = 0;
  bool isAI = false;
  int32_t slot = -1;

  /// Nothing for an empty slot.
  void SetViewFromProfile(const Profile* profile);
  /// Index 0 does nothing; otherwise slot index - 1.
  void SetViewFromIndex(int index);
  /// The avatar button: the player's profile; a computer slot opens that computer's own profile.
  void ShowProfile();
  /// Lights the image of a potted ball: 1..7 image num - 1, 9..15 image num - 9;
  /// the 8 and anything else is never shown.
  void SetBall(int32_t i, int32_t num);
  /// Shows or hides the potted-ball row.
  void ShowHoles(bool show);
  /// The picture an uploaded avatar must be wider than to replace the built-in one.
  static constexpr int kMinCustomWidth = 20;

 private:
  Routine LoadAvatar();
  int32_t computerId_ = 0;  // a computer slot's server id (user_id shows 1 there)
  std::string avatarName_;
  RoutineId avatarRoutine_ = 0;
};

/// One pair of the bracket (block `id`).
class ChartBlock : public Component {
 public:
  int32_t id = 0;
  SceneObject* inProgressText = nullptr;
  SceneObject* waitingText = nullptr;  ///< the scene's waiting label; nothing drives it
  std::array<ChartUser*, 2> users{};
  void SetInGame();
  void SetWinner();
};

/// The champion popup: the champion, the tier's prize, fireworks, then the lobby.
class ChartWinnerUI : public Component {
 public:
  ChartUser* _chartUser = nullptr;
  SceneObject* _fireworks = nullptr;
  SceneObject* _coinFall = nullptr;
  Text* _winAmount = nullptr;
  SceneObject* popupTransform = nullptr;
  float speed = 4;
  /// The prize shown: the tier's listed prize.
  static std::string WinAmountText(const GlobalInfo& info);

 protected:
  void OnActivate() override;

 private:
  Routine Show();
  bool shown_ = false;
};

class ChartUI : public Component {
 public:
  static ChartUI* instance(Engine& engine);
  SceneObject* winnerUI = nullptr;
  SceneObject* startFailed = nullptr;
  SceneObject* waitToConnectPopUp = nullptr;
  std::vector<SceneObject*> tryingToConnect, connectionNotAvailable;
  Image* cupImage = nullptr;
  Image* cueImage = nullptr;
  Text* prizeText = nullptr;
  SceneObject* exitMenu = nullptr;
  /// The cup picture number of tiers 1..8.
  static constexpr std::array<int32_t, 8> cupIndexes{6, 4, 1, 5, 3, 7, 8, 2};
  /// The prize cue's picture of tiers 1..8.
  static constexpr std::array<const char*, 8> cueNames{"NewYork", "Melbourne",    "Amsterdam", "Moscow",
                                                       "Dubai",   "RiodeJaneiro", "Shanghai",  "Delhi"};

  /// The prize label: term + " " + prize, or prize first in a right-to-left language.
  static std::string PrizeLabel(const std::string& term, int64_t prize, bool rightToLeft);
  /// The tier's cup and cue pictures and the prize label, once the entry is settled.
  void TournamentLoad();

  void BacktoLobby();
  void CloseExitMenu();
  void ExitFinal();
  void LoadLobbyScene();
  void ShowFinalWin();
  void OnDisconnectedFromPhoton();

 protected:
  void OnCreate() override;

 private:
  Routine LostConnection();
};

/// Opens the profile window of a bracket player from the chart.
class OpenProfileInChartScene : public Component {
 public:
  /// The one of the chart scene, or null.
  static OpenProfileInChartScene* instance(Engine& engine);
  class ProfileScene* profilePopup = nullptr;
  /// The chosen player: reset when the opener starts.
  int32_t id = 0;
  bool isAI = false;

  /// The window on a player: 1 is the current opponent (a computer one when
  /// the match is not online); a computer slot gives its own id with `ai`.
  /// Nothing in practice mode; a guest game shows the window empty.
  void OpenProfile(int32_t user_id, bool ai = false);
  void CloseProfile();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnRemove() override;
};

class ChartController : public Component {
 public:
  ChartController();
  ~ChartController() override;
  static ChartController* instance(Engine& engine);
  SceneObject* chart = nullptr;
  SceneObject* loadingBG = nullptr;
  std::vector<ChartBlock*> blocks;
  ChartUser* champion = nullptr;  ///< the view of slot 14
  SceneObject* backtoMainBtn = nullptr;
  /// The level star pictures (sprite names), lowest band first.
  std::array<std::string, 12> starsForLevels{};
  /// The star of a level: the band of the lowest bound not above it
  /// (1, 6, 13, 19, 26, 34, 43, 53, 64, 76, 89, 131); none below level 1.
  std::optional<std::string> GetStarDependOnLevel(int32_t level) const;

  BracketRoom* room() { return room_.get(); }
  void ActivateChart(bool flag);
  /// The slot view of `slot`: pair slot/2, position slot%2; slot 14 the champion's.
  ChartUser* SlotView(int32_t slot);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void OnAppPause(bool paused) override;
  void OnRemove() override;

 private:
  void Draw();
  double Now() const;
  std::unique_ptr<NetBracketServer> server_;
  std::unique_ptr<BracketServer> offline_;
  std::unique_ptr<BracketRoom> room_;
  RoomManager* manager_ = nullptr;
};


}  // namespace pool

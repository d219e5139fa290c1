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
  /// Opens the profile window of a player (`ai`: a computer player's server profile).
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
  Text* nickname = nullptr;
  Text* level = nullptr;
  Text* avatarText = nullptr;  ///< the avatar's name, where no picture is drawn
  SceneObject* winner = nullptr;
  int32_t user_id = 0;
  bool isAI = false;
  int32_t slot = -1;

  /// Nothing for an empty slot.
  void SetViewFromProfile(const Profile* profile);
  /// Index 0 does nothing; otherwise slot index - 1.
  void SetViewFromIndex(int index);
  /// The avatar button: the player's profile; a computer slot opens that computer's own profile.
  void ShowProfile();

 private:
  int32_t computerId_ = 0;  // a computer slot's server id (user_id shows 1 there)
};

/// One pair of the bracket (block `id`).
class ChartBlock : public Component {
 public:
  int32_t id = 0;
  SceneObject* inProgressText = nullptr;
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
  Text* prizeText = nullptr;
  SceneObject* exitMenu = nullptr;

  /// The prize label: term + " " + prize, or prize first in a right-to-left language.
  static std::string PrizeLabel(const std::string& term, int64_t prize, bool rightToLeft);

  void BacktoLobby();
  void CloseExitMenu();
  void ExitFinal();
  void LoadLobbyScene();
  void ShowFinalWin();
  void OnDisconnectedFromPhoton();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  Routine LostConnection();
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

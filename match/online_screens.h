#pragma once
// The screens of a match against a person (or the computer standing in for
// one) on the match scene: the versus and game-end popup, the search and
// start sequence, the connection watchdog, the pause handler, the rematch,
// the chat and the HUD's messages to the other device. The object "PopupUI"
// carries them in a random, friend or tournament match; practice starts at
// once without them. Logic lives in the plain classes; this wires them to
// the table, the room manager and the engine's clock and pause.

#include <functional>
#include <memory>
#include <random>

#include "engine/component.h"
#include "match/chat_bubbles.h"
#include "match/connection_watchdog.h"
#include "match/hud_messages.h"
#include "match/play_again_manager.h"
#include "match/popup_ui.h"
#include "match/search_oponent_animation.h"

namespace pool {

class Engine;
class GlobalInfo;
class RoomManager;

/// What the app shell decides for the online match (its menu option and flags).
struct OnlineMatchOptions {
  /// Real players only: an empty search starts again instead of falling back to the computer.
  bool isMyRoom = false;
  /// The first-match tutorial is done (the computer fallback may break).
  bool isTutorialShown = true;
  bool noPhysics = false;
  /// The running tournament's loss mark (Tournament.MeLost), kept above the
  /// match: read as the match starts, set when the own connection is lost for good.
  std::function<bool()> tournamentMeLost;
  std::function<void()> setTournamentMeLost;
  /// Each side's whole-match allowance in a tournament, seconds.
  float tournamentSeconds = 300;
};

/// Where the match scene's avatar frames rest, in layout points from the
/// middle of the 1280 x 720 layout (the window draws them there; scale 1 is
/// the popup frame's size): the versus popup's two frames, and the top bar's
/// two, which the start sequence shifts and scales for the screen's layout as
/// the avatars land (on 16:9 onto the top bar's avatar spots).
struct AvatarFrames {
  static constexpr float kPopupFrameSize = 150;
  static constexpr FlyingFrame kPopup1{{1, 1, 1}, {-200, 45, 0}};
  static constexpr FlyingFrame kPopup2{{1, 1, 1}, {200, 45, 0}};
  static constexpr FlyingFrame kTopBar1{{0.24444f, 0.24444f, 1}, {-308, 342, 0}};
  static constexpr FlyingFrame kTopBar2{{0.24444f, 0.24444f, 1}, {297, 342, 0}};
};

/// The online match screens of the running match on this device; null outside one.
struct OnlineScreenInstances {
  class OnlineScreens* screens = nullptr;
};

class OnlineScreens : public Component {
 public:
  /// Emoji in the chat's sets.
  static constexpr int kEmojiCount = 24;

  OnlineScreens();
  ~OnlineScreens() override;

  PopupUI& popup() { return *popup_; }
  SearchOponentAnimation& search() { return *search_; }
  ConnectionCheckManager& watchdog() { return *watchdog_; }
  PauseManager& pause() { return *pause_; }
  PlayAgainManager& rematch() { return *rematch_; }
  NewChatScript& chat() { return *chat_; }
  HudChat& hudChat() { return *hudChat_; }
  HudMessages& messages() { return *messages_; }
  MatchEnd& matchEnd() { return end_; }
  opponentAnimator& spinner() { return spinner_; }
  /// False when the scene had no match table (nothing runs).
  bool running() const { return running_; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnFrameEnd() override;
  void OnAppPause(bool paused) override;
  void OnRemove() override;

 private:
  void Wire(Engine& e);
  void WireRoom(Engine& e, RoomManager& rm);
  /// The result is known on this device: it is recorded once, told to the
  /// other device, and the avatars fly back.
  void EndOnce(int win);
  /// The result screen: the watchdog's match is over and the avatars fly back.
  void ResultScreen();

  bool running_ = false;
  std::mt19937 random_;
  PopupScene popupScene_;
  SearchScene searchScene_;
  WatchdogScene watchdogScene_;
  PauseScene pauseScene_;
  PlayAgainScene rematchScene_;
  MatchEnd end_;
  opponentAnimator spinner_;
  std::unique_ptr<PopupUI> popup_;
  std::unique_ptr<SearchOponentAnimation> search_;
  std::unique_ptr<PauseManager> pause_;
  std::unique_ptr<ConnectionCheckManager> watchdog_;
  std::unique_ptr<PlayAgainManager> rematch_;
  std::unique_ptr<NewChatScript> chat_;
  std::unique_ptr<HudChat> hudChat_;
  std::unique_ptr<HudMessages> messages_;
  std::vector<int> receiverKeys_;
  RoomManager* room_ = nullptr;
  bool endSeen_ = false;
  bool lastTurnMine_ = false;
  /// The turn marking was set since the last break.
  bool topMaskSet_ = false;
  SceneObject* tableObject_ = nullptr;
};

/// The match scene's screens for a match against a person are wanted: a random,
/// friend or tournament match.
bool WantsOnlineScreens(const GlobalInfo& info);

}  // namespace pool

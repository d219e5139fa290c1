#pragma once
// The lobby's friends panel: the rows of the player's friends with their
// online state (asked every 3 s while the panel's object is active, shown or
// not), the search by nickname or friend code that adds the player found,
// removing a friend, and the popup that says a friend came online (once a
// friend a run). A row's challenge button opens the challenge stake panel.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "engine/component.h"
#include "engine/ui/canvas.h"
#include "engine/routine.h"
#include "server/profile.h"
#include "server/user_requests.h"

namespace pool {

class Button;
class Image;
class InputField;
class ScrollView;
class Text;
class WithFriends;

/// One friend's row.
class FriendBar : public Component {
 public:
  int32_t user_id = 0;
  Profile tempProfile;
  Image *avatar = nullptr, *customAvatar = nullptr, *starImage = nullptr, *background = nullptr;
  Text *nickname = nullptr, *level = nullptr, *levelnum = nullptr, *playerStatus = nullptr, *buttonTitle = nullptr,
       *waiting = nullptr;
  SceneObject *ingame = nullptr, *addFreiendButton = nullptr;
  Button* challengeBtn = nullptr;
  Color onlineColor{0.16f, 0.5f, 0.26f, 1}, offlineColor{0.2f, 0.2f, 0.2f, 1};
  /// The panel that made the row.
  WithFriends* panel = nullptr;

  void Init(const Profile& profile);
  void UpdateStatus(int32_t status);
  void OnClickChallangeBtn();
  void OnRemoveClicked();
  /// Adds the current opponent as a friend (during an online match only).
  void AddFriend();
  void ChangeTextHighlight(bool active);

 protected:
  void OnActivate() override;
};

/// The friend-online popup and the can't-play popup.
class ShowFriendIsOnine : public Component {
 public:
  struct Statics {
    ShowFriendIsOnine* instance = nullptr;
  };
  static ShowFriendIsOnine* instance(Engine& engine);

  SceneObject* popUp = nullptr;
  Image *Avatar = nullptr, *CustomAvatar = nullptr, *starImage = nullptr;
  Text *LevelNum = nullptr, *userName = nullptr;
  SceneObject* cantPlayPopup = nullptr;
  Image *avatar1 = nullptr, *customAvatar1 = nullptr;
  Text* userName1 = nullptr;
  WithFriends* withFriends = nullptr;
  /// The user id last announced (for tests and the challenge button).
  int32_t shownUserId = 0;

  void showFriendisOnlionestatus(const std::string& avatarSprite, const std::string& customSprite,
                                 const std::string& levelText, const std::string& starSprite,
                                 const std::string& nickname, int32_t userId);
  void showCantPlayPopup(const std::string& avatarSprite, const std::string& customSprite, const std::string& nickname);
  void challengeButton();
  void closeShowOnlinePopup();
  void closeCantPlayPopup();
  void HidePopup();

  /// Local y of a shown popup and of a hidden one.
  static constexpr float kShownY = -85, kHiddenY = 100;

 protected:
  void OnCreate() override;
  void OnRemove() override;

 private:
  Routine SlideIn(SceneObject* popup);
  Routine SlideOut(SceneObject* popup, float after);
  Routine Slide(SceneObject* popup, float toY);
};

class WithFriends : public Component {
 public:
  struct Statics {
    WithFriends* instance = nullptr;
  };
  static WithFriends* instance(Engine& engine);

  std::vector<Profile> friend_list;
  std::map<int32_t, FriendBar*> friendBarMap;
  SceneObject* panel = nullptr;           ///< what opens and closes (scaled)
  SceneObject* friendListParent = nullptr;
  ScrollView* scrollRect = nullptr;
  InputField* searchInput = nullptr;
  SceneObject *searchImage = nullptr, *loadingImage = nullptr, *notFoundTxt = nullptr, *noFriendMessage = nullptr;
  bool searching = false;
  bool started = false;
  /// The requests sent, for tests: searches and online polls.
  int searchesSent = 0, pollsSent = 0;

  /// Seconds between online polls, and the not-found message's time.
  static constexpr float kPollSeconds = 3, kNotFoundSeconds = 2;
  /// Makes one row under the list (the row template, set by the scene).
  std::function<FriendBar*(SceneObject& parent)> makeRow;
  /// A row's height in the list.
  static constexpr float kRowHeight = 84;

  void ShowFriendPannel();
  void CloseFriendPannel();
  void SearchBtn();
  /// Sends the search for `text` unless it is empty, the own nickname or the
  /// own friend code. True when a request went out.
  bool SearchFriend(const std::string& text);
  void InputFieldEdit();
  void Refresh();
  void RemoveFriend(int32_t userId);
  void UpdateList();
  void OnOnlineStatusReceive(const UserManager::GetFriendOnlineStatus& reply);
  void OnSearchReceive(const Profile* found);
  /// The search got no usable reply: the spinner goes, searching again is possible.
  void OnSearchFailed();
  void closeRequestPopup() {}
  /// A row was removed by its button.
  void RowRemoved(FriendBar& row);
  /// Lays the rows out top to bottom in their order.
  void LayoutRows();

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnFirstFrame() override;
  void OnDeactivate() override;
  void OnRemove() override;

 private:
  struct Receiver;
  void StartPoll();
  Routine Poll();
  Routine Scale(float to, bool easeIn);
  Routine HideNotFound();
  std::shared_ptr<Receiver> receiver_;
  RoutineId poll_ = 0;
};


}  // namespace pool

/*
 * Runs the friends panel: one row per friend, a player search, a repeated online-status request
 * and the popup that announces a friend. WithFriends copies the friends held in GlobalInfo into
 * friend_list, builds a FriendBar for each and keeps them by user id in friendBarMap, through
 * which a status reply finds its row. A row calls back into the panel to be laid out again or
 * removed. Refresh and OnActivate overwrite friend_list from GlobalInfo, so an add or a removal
 * has to reach both lists. Server replies come in through a Receiver that can outlive the panel.
 */
#include "social/with_friends.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/text/rtl_text.h"
#include "engine/ui/widgets.h"
#include "rules/player.h"
#include "server/avatar_name.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "social/avatar_pictures.h"
#include "social/challenges.h"
#include "social/friend_code.h"
#include "social/social_ports.h"

namespace pool {
namespace {

// Can be null, so each caller tests it before sending.
Net* Hub(Engine& e) { return e.Context<GameServerLink>().Hub(); }

void Click(Engine& e) { e.Context<SocialPorts>().Click(); }

// Calls SetActive only on a real change, so repeated status updates leave an object already in the
// right state alone.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

void SetAlpha(Text* t, float a) {
  if (t != nullptr) t->color.a = a;
}

std::string StarSprite(Engine& e, int32_t level) { return e.Context<SocialPorts>().LobbyStar(level); }

}  // namespace

// ---- FriendBar --------------------------------------------------------------------------

void FriendBar::OnActivate() {
  // A row cannot be challenged until a status reply says the friend is there; UpdateStatus turns
  // the button on.
  if (challengeBtn != nullptr) challengeBtn->interactable = false;
  ChangeTextHighlight(false);
  Show(addFreiendButton, false);
}

// Fills the row from a profile. A row has two pictures, one for custom avatars and one for the
// built-in ones, and exactly one is meant to be active; UpdateStatus relies on that when it picks
// the sprite to hand to the popup.
void FriendBar::Init(const Profile& profile) {
  // Kept for the popup, which needs the nickname as received and not the reshaped text shown in
  // the row.
  tempProfile = profile;
  user_id = profile.user_id;
  AvatarPictures& pictures = AvatarPictures::Of(engine());
  const bool custom = IsCustomAvatarName(profile.avatar);
  Image* shown = custom ? customAvatar : avatar;
  Image* other = custom ? avatar : customAvatar;
  if (shown != nullptr) {
    shown->object().SetActive(true);
    pictures.LoadAvatarSprite(profile.avatar, *shown);
  }
  if (other != nullptr) {
    other->sprite.clear();
    other->object().SetActive(false);
  }
  if (nickname != nullptr) nickname->text = text::ReshapeRtl(profile.Nickname);
  if (level != nullptr) {
    // A rank outside the table is pulled to its nearest end: -3 gives the first name and a too
    // large rank the last.
    const size_t r = std::clamp<int32_t>(profile.rank, 0, static_cast<int32_t>(Profile::rank_list.size()) - 1);
    level->text = std::string(Profile::rank_list[r]);
  }
  Show(ingame, false);
  if (levelnum != nullptr) levelnum->text = std::to_string(profile.level);
  if (starImage != nullptr) starImage->sprite = StarSprite(engine(), profile.level);
}

// Status 0 is offline, 1 online and 2 in a game. In a game the challenge button is hidden
// altogether, while offline it stays visible but disabled and dimmed. Any other value leaves the
// text, color and place of the row as they were.
void FriendBar::UpdateStatus(int32_t status) {
  Show(ingame, status == 2);
  if (challengeBtn != nullptr) challengeBtn->interactable = status != 0;
  if (status == 1 || status == 2) {
    // Moves the row to the front of its siblings. Positions follow child order, so the rows have
    // to be laid out again right after.
    object().SetAsFirstSibling();
    if (panel != nullptr) panel->LayoutRows();
    if (background != nullptr) background->color = onlineColor;
    if (playerStatus != nullptr) playerStatus->text = "Online";
    const SocialPorts& ports = engine().Context<SocialPorts>();
    // The list of friends already announced lives behind a port and is shared by pointer. Without
    // it there is no popup at all.
    std::vector<std::string>* announced = ports.friendisOnline ? ports.friendisOnline() : nullptr;
    const std::string id = std::to_string(user_id);
    // The id is stored when the popup is due, so later polls that find the friend still online
    // stay quiet for as long as the id remains in the list.
    if (announced != nullptr && std::find(announced->begin(), announced->end(), id) == announced->end()) {
      announced->push_back(id);
      if (ShowFriendIsOnine* popup = ShowFriendIsOnine::instance(engine())) {
        // An inactive picture is passed as an empty name, which tells the popup to hide the
        // matching image.
        popup->showFriendisOnlionestatus(avatar && avatar->object().activeFlag() ? avatar->sprite : "",
                                         customAvatar && customAvatar->object().activeFlag() ? customAvatar->sprite : "",
                                         levelnum ? levelnum->text : "", starImage ? starImage->sprite : "",
                                         tempProfile.Nickname, user_id);
      }
    }
  } else if (status == 0) {
    if (playerStatus != nullptr) playerStatus->text = "While ago";
    if (background != nullptr) background->color = offlineColor;
  }
  if (challengeBtn != nullptr) Show(&challengeBtn->object(), status != 2);
  ChangeTextHighlight(status != 0);
}

void FriendBar::ChangeTextHighlight(bool active) { SetAlpha(buttonTitle, active ? 1.0f : 0.5f); }

void FriendBar::OnClickChallangeBtn() {
  if (MatchWithFriend* stake = MatchWithFriend::instance(engine())) {
    stake->ShowMatchWithFriendPannel();
    stake->friendUser_Id = std::to_string(user_id);
  }
}

void FriendBar::OnRemoveClicked() {
  // The second argument chooses the action: 2 is sent to remove a friend here, 1 to add one
  // elsewhere.
  if (Net* net = Hub(engine())) net->SendMsg(std::make_unique<UserManager::AddFriend>(user_id, 2));
  // Has to stay the last step, because the panel removes this row's object from the engine.
  if (panel != nullptr) panel->RowRemoved(*this);
}

// Adds the opponent of the current network game. An opponent already in the list sends nothing;
// otherwise the shared list grows at once, without waiting for a reply, and an existing panel
// copies it through Refresh.
void FriendBar::AddFriend() {
  Engine& e = engine();
  if (!e.Context<Player>().IsNet()) return;
  GlobalInfo& info = e.Context<GlobalInfo>();
  const int32_t id = info.opponentProfile.user_id;
  for (const Profile& f : info.friends)
    if (f.user_id == id) return;
  if (Net* net = Hub(e)) net->SendMsg(std::make_unique<UserManager::AddFriend>(id, 1));
  info.friends.push_back(info.opponentProfile);
  if (WithFriends* w = WithFriends::instance(e)) w->Refresh();
}

// ---- ShowFriendIsOnine --------------------------------------------------------------------

ShowFriendIsOnine* ShowFriendIsOnine::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void ShowFriendIsOnine::OnCreate() {
  engine().Context<Statics>().instance = this;
  Show(popUp, false);
  Show(cantPlayPopup, false);
}

void ShowFriendIsOnine::OnRemove() {
  // Cleared only if it still points here, so removing an old popup does not unregister a newer
  // one.
  if (engine().Context<Statics>().instance == this) engine().Context<Statics>().instance = nullptr;
}

void ShowFriendIsOnine::showFriendisOnlionestatus(const std::string& avatarSprite, const std::string& customSprite,
                                                  const std::string& levelText, const std::string& starSprite,
                                                  const std::string& nickname, int32_t userId) {
  shownUserId = userId;
  // Both routines start together. SlideOut first waits 5 seconds, by which time the short slide in
  // is normally over.
  StartRoutine(SlideIn(popUp));
  StartRoutine(SlideOut(popUp, 5));
  if (LevelNum != nullptr) LevelNum->text = levelText;
  if (starImage != nullptr) starImage->sprite = starSprite;
  if (userName != nullptr) userName->text = nickname + " is \n Online!";
  if (Avatar != nullptr) {
    Avatar->object().SetActive(!avatarSprite.empty());
    Avatar->sprite = avatarSprite;
  }
  if (CustomAvatar != nullptr) {
    CustomAvatar->object().SetActive(!customSprite.empty());
    CustomAvatar->sprite = customSprite;
  }
}

// An empty sprite name leaves the picture as it was, unlike the online popup, where it hides the
// image.
void ShowFriendIsOnine::showCantPlayPopup(const std::string& avatarSprite, const std::string& customSprite,
                                          const std::string& nickname) {
  if (userName1 != nullptr) userName1->text = nickname;
  if (avatar1 != nullptr && !avatarSprite.empty()) avatar1->sprite = avatarSprite;
  if (customAvatar1 != nullptr && !customSprite.empty()) customAvatar1->sprite = customSprite;
  StartRoutine(SlideIn(cantPlayPopup));
  StartRoutine(SlideOut(cantPlayPopup, 5));
}

// Opens the friends panel, then the surrounding popup if a port for it is set, and hides this
// popup at once instead of sliding it away.
void ShowFriendIsOnine::challengeButton() {
  if (withFriends != nullptr) withFriends->ShowFriendPannel();
  if (const SocialPorts& ports = engine().Context<SocialPorts>(); ports.openFriendsPopup) ports.openFriendsPopup();
  HidePopup();
}

void ShowFriendIsOnine::closeShowOnlinePopup() { StartRoutine(SlideOut(popUp, 5)); }
void ShowFriendIsOnine::closeCantPlayPopup() { StartRoutine(SlideOut(cantPlayPopup, 5)); }
void ShowFriendIsOnine::HidePopup() { Show(popUp, false); }

Routine ShowFriendIsOnine::SlideIn(SceneObject* popup) {
  if (popup == nullptr) co_return;
  popup->SetActive(true);
  co_await Slide(popup, kShownY);
}

// The wait comes first, and the object is switched off only after the slide, so the movement stays
// visible.
Routine ShowFriendIsOnine::SlideOut(SceneObject* popup, float after) {
  if (popup == nullptr) co_return;
  co_await Wait(after);
  co_await Slide(popup, kHiddenY);
  popup->SetActive(false);
}

Routine ShowFriendIsOnine::Slide(SceneObject* popup, float toY) {
  // Cubic ease-in over 0.5 s.
  const float fromY = popup->rect().offset.y;
  // Advances a fixed 0.02 per frame, so the real duration follows the frame rate. Halfway, at t =
  // 0.25, k is 0.125: an eighth of the distance is covered.
  for (float t = 0.02f; t < 0.5f; t += 0.02f) {
    const float k = (t / 0.5f) * (t / 0.5f) * (t / 0.5f);
    popup->rect().offset.y = fromY + (toY - fromY) * k;
    co_await NextFrame();
  }
  // The loop ends before k reaches 1, so the exact target is set here.
  popup->rect().offset.y = toY;
}

// ---- WithFriends -----------------------------------------------------------------------------

struct WithFriends::Receiver : UserManager::FriendsPanel {
  // Requests share ownership of this object, not of the panel. The panel clears the pointer when
  // it is removed, and a reply that arrives later then does nothing.
  explicit Receiver(WithFriends& w) : panel(&w) {}
  void OnOnlineStatusReceive(const UserManager::GetFriendOnlineStatus& reply) override {
    if (panel) panel->OnOnlineStatusReceive(reply);
  }
  void OnSearchReceive(const Profile* found) override {
    if (panel) panel->OnSearchReceive(found);
  }
  // A failed search clears the spinner (otherwise no search could start again).
  void OnSearchFailed() override {
    if (panel) panel->OnSearchFailed();
  }
  WithFriends* panel;
};

WithFriends* WithFriends::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void WithFriends::OnCreate() {
  engine().Context<Statics>().instance = this;
  receiver_ = std::make_shared<Receiver>(*this);
  if (searchInput != nullptr) searchInput->onValueChanged.Listen([this](const std::string&) { InputFieldEdit(); });
}

void WithFriends::OnRemove() {
  // Must come before the reset: a pending request may still hold the receiver, and dropping this
  // reference alone would leave it pointing to a removed panel.
  if (receiver_) receiver_->panel = nullptr;
  receiver_.reset();
  if (engine().Context<Statics>().instance == this) engine().Context<Statics>().instance = nullptr;
}

void WithFriends::OnActivate() {
  Show(noFriendMessage, true);
  friend_list = engine().Context<GlobalInfo>().friends;
  UpdateList();
  // On the first activation started is still false and OnFirstFrame begins the polling instead.
  if (started) StartPoll();
}

void WithFriends::OnFirstFrame() {
  started = true;
  StartPoll();
}

void WithFriends::OnDeactivate() { poll_ = 0; }

void WithFriends::StartPoll() {
  // One loop at a time: a refresh or a re-enable restarts it rather than adding one.
  if (poll_ != 0) StopRoutine(poll_);
  poll_ = StartRoutine(Poll());
}

// Sends the first request at once and then one per interval. With an empty list the loop keeps
// waiting instead of ending, so a friend added later is picked up without a restart.
Routine WithFriends::Poll() {
  for (;;) {
    // With no rows a reply could change nothing: no request then.
    Net* net = friend_list.empty() ? nullptr : Hub(engine());
    if (net != nullptr) {
      ++pollsSent;
      net->SendMsg(std::make_unique<UserManager::GetFriendOnlineStatus>(receiver_));
    }
    co_await Wait(kPollSeconds);
  }
}

void WithFriends::ShowFriendPannel() {
  StartRoutine(Scale(1, false));
  Show(searchImage, true);
  Show(loadingImage, false);
  if (scrollRect != nullptr) scrollRect->SetNormalizedPosition({0, 1});
  if (searchInput != nullptr) searchInput->SetText("");
  started = false;
}

void WithFriends::CloseFriendPannel() { StartRoutine(Scale(0, true)); }

// Grows or shrinks the panel from its present scale. Halfway through time, opening (easeIn false)
// has covered 1 - 0.5 * 0.5 = 0.75 of the way, while closing has covered 0.125: it opens fast and
// closes slowly at first.
Routine WithFriends::Scale(float to, bool easeIn) {
  if (panel == nullptr) co_return;
  const float from = panel->transform().localScale.x;
  for (float t = 0.02f; t < 0.5f; t += 0.02f) {
    float k = t / 0.5f;
    k = easeIn ? k * k * k : 1 - (1 - k) * (1 - k);
    const float s = from + (to - from) * k;
    panel->transform().localScale = {s, s, 1};
    co_await NextFrame();
  }
  panel->transform().localScale = {to, to, 1};
}

void WithFriends::SearchBtn() {
  if (searching) return;
  Click(engine());
  // The searching flag and the spinner are set only when a request really went out. A refused text
  // or a missing connection leaves the button usable.
  if (SearchFriend(searchInput != nullptr ? searchInput->text() : std::string())) {
    searching = true;
    Show(searchImage, false);
    Show(loadingImage, true);
  }
}

// The player's own nickname and external id go into the check of the text; when that yields no
// query, nothing is sent and the result is false.
bool WithFriends::SearchFriend(const std::string& text) {
  const Profile& me = engine().Context<GlobalInfo>().myProfile;
  std::optional<std::string> query = FriendSearchText(text, me.Nickname, me.user_extid);
  Net* net = Hub(engine());
  if (!query || net == nullptr) return false;
  ++searchesSent;
  net->SendMsg(std::make_unique<UserManager::SearchFriend>(receiver_, UrlEncode(*query), engine().log()));
  engine().log().Info("Search Started");
  return true;
}

void WithFriends::OnSearchFailed() {
  Show(loadingImage, false);
  Show(searchImage, true);
  searching = false;
}

void WithFriends::InputFieldEdit() { Show(notFoundTxt, false); }

// Replaces friend_list with the shared list, so a caller has to update GlobalInfo first, as
// AddFriend does.
void WithFriends::Refresh() {
  friend_list = engine().Context<GlobalInfo>().friends;
  UpdateList();
  if (started) StartPoll();
}

// Touches the panel's own copy only; RowRemoved takes the friend out of the shared list.
void WithFriends::RemoveFriend(int32_t userId) {
  auto it = std::find_if(friend_list.begin(), friend_list.end(), [&](const Profile& p) { return p.user_id == userId; });
  if (it != friend_list.end()) friend_list.erase(it);
}

void WithFriends::UpdateList() {
  if (scrollRect != nullptr) scrollRect->SetNormalizedPosition({0, 1});
  if (friendListParent != nullptr) {
    // A copy, because detaching a row changes the parent's list of children during the walk.
    std::vector<SceneObject*> old = friendListParent->children();
    for (SceneObject* row : old) {
      // Detached first, so the layout below no longer counts the old row.
      row->SetParent(nullptr, false);
      engine().Remove(*row);
    }
  }
  // The map holds plain pointers to the rows just removed, so it has to be emptied along with
  // them.
  friendBarMap.clear();
  if (friendListParent != nullptr) {
    for (const Profile& p : friend_list) {
      FriendBar* made = makeRow ? makeRow(*friendListParent) : nullptr;
      // A friend without a row stays in friend_list but is not in the map, so status replies skip
      // it.
      if (made == nullptr) continue;
      FriendBar& bar = *made;
      // Set by hand on each new row: without it the row could neither ask for a new layout nor
      // report its removal.
      bar.panel = this;
      bar.Init(p);
      friendBarMap[p.user_id] = &bar;
    }
  }
  LayoutRows();
  Show(noFriendMessage, friend_list.empty());
  // The pictures of rows gone (a friend removed) need not stay on the GPU.
  if (AvatarPictures* pictures = engine().FindComponent<AvatarPictures>(true)) pictures->UnloadUnusedResources();
}

void WithFriends::LayoutRows() {
  if (friendListParent == nullptr) return;
  // Rows are placed by their centers, from the top edge down. A parent 400 high with rows of 100
  // would give 150, 50, -50 and so on.
  float y = friendListParent->rect().sizeAdjust.y / 2 - kRowHeight / 2;
  for (SceneObject* row : friendListParent->children()) {
    row->rect().offset = {0, y};
    y -= kRowHeight;
  }
}

void WithFriends::RowRemoved(FriendBar& row) {
  // Copied, since the row is taken out of the engine before the id is last used.
  const int32_t id = row.user_id;
  RemoveFriend(id);
  friendBarMap.erase(id);
  row.object().SetParent(nullptr, false);
  engine().Remove(row.object());
  // The list keeps its order but the last friend takes the removed one's place.
  std::vector<Profile>& friends = engine().Context<GlobalInfo>().friends;
  auto it = std::find_if(friends.begin(), friends.end(), [&](const Profile& p) { return p.user_id == id; });
  if (it != friends.end()) {
    *it = friends.back();
    // From A, B, C, D, removing B leaves A, D, C in the shared list, while friend_list keeps A, C,
    // D until the next Refresh.
    friends.pop_back();
  }
  LayoutRows();
  Show(noFriendMessage, friend_list.empty());
  // The pictures of rows gone (a friend removed) need not stay on the GPU.
  if (AvatarPictures* pictures = engine().FindComponent<AvatarPictures>(true)) pictures->UnloadUnusedResources();
}

void WithFriends::OnOnlineStatusReceive(const UserManager::GetFriendOnlineStatus& reply) {
  for (const UserManager::Status& s : reply.statusList) {
    auto it = friendBarMap.find(s.user_id);
    // A friend can be removed between the request and its reply; such an id no longer has a row
    // and is skipped.
    if (it == friendBarMap.end() || it->second == nullptr) continue;
    it->second->UpdateStatus(s.status);
  }
}

void WithFriends::OnSearchReceive(const Profile* found) {
  // The search controls are restored before the result is looked at, so every outcome allows a new
  // search.
  Show(loadingImage, false);
  Show(searchImage, true);
  searching = false;
  if (searchInput != nullptr) searchInput->SetText("");
  if (found == nullptr) {
    Show(notFoundTxt, true);
    StartRoutine(HideNotFound());
    return;
  }
  Show(notFoundTxt, false);
  for (const Profile& p : friend_list)
    if (p.user_id == found->user_id) {
      // Already a friend: the rows are rebuilt, but nothing is added or sent.
      UpdateList();
      return;
    }
  Profile p = *found;
  // A custom avatar name loses its first character before it is stored. The name check below has
  // to come after this, as it judges the name that will be kept.
  if (IsCustomAvatarName(p.avatar) && !p.avatar.empty()) p.avatar = p.avatar.substr(1);
  if (!IsSafeAvatarName(p.avatar)) {
    engine().log().Warning("friends: the found player's avatar name is not one the game knows; the first avatar is shown");
    p.avatar = "0";
  }
  // The new friend goes to the top of the panel but to the end of the shared list, so the next
  // Refresh moves the row down.
  friend_list.insert(friend_list.begin(), p);
  engine().Context<GlobalInfo>().friends.push_back(p);
  if (Net* net = Hub(engine())) net->SendMsg(std::make_unique<UserManager::AddFriend>(p.user_id, 1));
  UpdateList();
}

// Runs beside the panel and only hides the message; typing in the search field hides it sooner
// through InputFieldEdit.
Routine WithFriends::HideNotFound() {
  co_await Wait(kNotFoundSeconds);
  Show(notFoundTxt, false);
}

}  // namespace pool

/*
 * Builds the notices panel and turns the queued achievements into rows. ShowArchievments throws
 * away the old rows, makes a new one per achievement through MakeRow and lets the setter for its
 * kind fill in texts, pictures and the share link. The setters depend on what MakeRow puts in
 * first: the widgets, the owning panel that supplies picture names, and the base of the share
 * link. Claiming and sharing then run from the row's own buttons. Outside services are reached
 * through RewardPorts, whose hooks are tested before they are called.
 */
#include "shop/notification_panel.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "shop/reward_ports.h"
#include "shop/shop_widgets.h"

namespace pool {

namespace {

// Kept in the engine's context instead of a plain global, so the current panel is looked up
// through the engine it belongs to.
struct Statics {
  NotificationPanel* instance = nullptr;
};

// Accepts null, since a row or popup may lack a part, and calls SetActive only on a real change,
// so repeated calls with the same state do nothing.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

// The profile type that is refused sharing.
constexpr int32_t kGuest = 3;

}  // namespace

// ---- Rows ------------------------------------------------------------------------------------

void Notification::Reward(int32_t reward, bool cash) {
  // Each part is tested by itself, so a row without one of these widgets still gets the others. A
  // reward of 250 reads "+250".
  if (RewardAmount != nullptr) RewardAmount->text = "+" + std::to_string(reward);
  if (RewardType != nullptr) RewardType->text = cash ? "Cash" : "Coins";
  if (rewardPicture != nullptr && panel != nullptr) {
    rewardPicture->sprite = cash ? panel->CashReward : panel->CoinsReward;
    // Back to normal size on each fill. The level-up setter enlarges the picture afterwards, so it
    // has to call this first.
    rewardPicture->object().transform().localScale = {1, 1, 1};
  }
}

void Notification::Icon(const std::string& picture) {
  if (notificationIcon != nullptr) notificationIcon->sprite = picture;
}

void Notification::SetNotificationLevelUp(int32_t level, int32_t reward, bool rewardInCash) {
  if (Level != nullptr) {
    Show(&Level->object(), true);
    Level->text = std::to_string(level);
  }
  if (NotificationText != nullptr) NotificationText->text = "LEVEL UP!";
  Show(Crown, false);
  Reward(reward, rewardInCash);
  if (panel != nullptr) Icon(panel->levelUpImage);
  // A level-up's cash picture is drawn larger than its coins.
  if (rewardPicture != nullptr) {
    // Must follow Reward above, which sets the scale to 1 and would undo the 1.4.
    const float scale = rewardInCash ? 1.4f : 1.0f;
    rewardPicture->object().transform().localScale = {scale, scale, scale};
  }
  originalText = "LEVEL UP!";
  // Joined from the base that MakeRow copied in, so the link is complete only for a row whose base
  // was set before this call.
  shareImageUrl = shareAssetsBaseUrl + SharePage(Archievment::LevelUpOf(level, reward, rewardInCash), gameTypeSuffix);
}

void Notification::SetNotificationRankUp(int32_t rank, const std::string& rankName, int32_t reward,
                                         const std::string& text, bool rewardInCash) {
  if (Level != nullptr) {
    Show(&Level->object(), true);
    // A rank-up has no level to show. The label stays active with a blank text, and the crown
    // takes over that side of the row.
    Level->text = " ";
  }
  if (NotificationText != nullptr) NotificationText->text = "Your Rank is " + rankName;
  // The index counts from 0 and the label from 1: index 1 reads "Crown 2" and takes the panel's
  // second crown picture.
  crownIndex = CrownIndex(rank);
  Show(Crown, true);
  if (Crown != nullptr && Crown->Get<Text>() != nullptr) Crown->Get<Text>()->text = "Crown " + std::to_string(crownIndex + 1);
  // The picture is found by its name under the crown, so the name given in MakeRow has to stay the
  // same as this one.
  if (SceneObject* picture = Crown != nullptr ? Crown->FindChild("CrownPicture") : nullptr; picture && panel)
    picture->Get<Image>()->sprite = panel->CrownPicture(rank);
  Reward(reward, rewardInCash);
  if (panel != nullptr) Icon(panel->rankUpImage);
  originalText = text;
  shareImageUrl = shareAssetsBaseUrl + SharePage(Archievment::RankUpOf(rank, reward, text, rewardInCash), gameTypeSuffix);
}

void Notification::SetTrophy(int32_t id, const std::string& text, int32_t reward, bool rewardInCash) {
  // Level is tested before its object is taken; Show handles null, but calling object() through a
  // null label would already be an error.
  Show(Level != nullptr ? &Level->object() : nullptr, false);
  if (NotificationText != nullptr) NotificationText->text = text;
  Show(Crown, false);
  Reward(reward, rewardInCash);
  if (panel != nullptr) Icon(panel->TrophyPicture(id));
  originalText = text;
  shareImageUrl = shareAssetsBaseUrl + SharePage(Archievment::TrophyOrCup(id, text, reward, rewardInCash,
                                                                          Archievment::Type::Trophy),
                                                 gameTypeSuffix);
}

// Same steps as a trophy, but the id picks from the cup pictures and the share page is built with
// the Cup type. The two id ranges overlap, so the type is what tells cup 1 from trophy 1.
void Notification::SetCup(int32_t id, const std::string& text, int32_t reward, bool rewardInCash) {
  Show(Level != nullptr ? &Level->object() : nullptr, false);
  if (NotificationText != nullptr) NotificationText->text = text;
  Show(Crown, false);
  Reward(reward, rewardInCash);
  if (panel != nullptr) Icon(panel->CupPicture(id));
  originalText = text;
  shareImageUrl = shareAssetsBaseUrl + SharePage(Archievment::TrophyOrCup(id, text, reward, rewardInCash,
                                                                          Archievment::Type::Cup),
                                                 gameTypeSuffix);
}

void Notification::HandleGetButtonClicked() {
  // The bonus came with the match result; the claim only marks the row.
  if (GetButton != nullptr) GetButton->interactable = false;
  // Set before the panel is told, because CheckAllClaimed counts this flag and would otherwise
  // miss the row just claimed.
  RewardClaimed = true;
  if (panel != nullptr) panel->CheckAllClaimed();
  StartRoutine(changeShareState());
}

Routine Notification::changeShareState() { co_await Wait(1.0f); }

void Notification::HandleShareFBButtonClicked() {
  Engine& e = engine();
  RewardPorts& p = e.Context<RewardPorts>();
  if (p.click) p.click();
  // Guests are turned away before the share service is looked at, so they get the message even in
  // a build without one.
  if (e.Context<GlobalInfo>().myProfile.type == kGuest) {
    if (p.message) p.message("This function is available for registered users only!");
    return;
  }
  if (!p.shareLink) {
    e.log().Warning("notices: no share service in this build");
    // Goes through the same end as a finished share, which leaves the row showing its buttons.
    HandleResult();
    return;
  }
  Engine* engine = &e;
  // The captured row pointer is only compared until it is found among the live rows. Calling
  // HandleResult on it directly would touch a removed row if the answer came late.
  p.shareLink(shareImageUrl, [engine, this] {
    // The row may have gone with the lobby before the share came back.
    for (Notification* n : engine->FindComponents<Notification>(true))
      if (n == this) n->HandleResult();
  });
}

void Notification::HandleResult() { SetShareState(false); }

// The two containers share one place in the row, so they are switched as a pair and only one of
// them shows.
void Notification::SetShareState(bool state) {
  Show(ShareContainer, state);
  Show(GetContainer, !state);
}

// ---- Panel -----------------------------------------------------------------------------------

NotificationPanel* NotificationPanel::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void NotificationPanel::OnCreate() { engine().Context<Statics>().instance = this; }

void NotificationPanel::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // Clears the slot only if it still holds this panel; a newer panel that has already registered
  // itself stays reachable.
  if (s.instance == this) s.instance = nullptr;
}

void NotificationPanel::CheckAllClaimed() {
  int claimed = 0;
  for (const Notification* n : Notifications) claimed += n->RewardClaimed ? 1 : 0;
  engine().log().Debug("notices: " + std::to_string(claimed) + " of " + std::to_string(Notifications.size()) + " claimed");
}

namespace {
// Ids start at 1, so id 3 reads entry 2. An id of 0, a negative one or one past the end gives an
// empty string, which callers treat as no picture or no achievement. The lower bound is tested
// before the cast, as a negative id would turn into a huge index.
std::string ById(const std::vector<std::string>& pictures, int32_t id) {
  return id >= 1 && static_cast<size_t>(id) <= pictures.size() ? pictures[static_cast<size_t>(id) - 1] : std::string();
}
}  // namespace

std::string NotificationPanel::TrophyPicture(int32_t id) const { return ById(trophys, id); }
std::string NotificationPanel::CupPicture(int32_t id) const { return ById(cups, id); }

std::string NotificationPanel::CrownPicture(int32_t rank) const {
  const int i = CrownIndex(rank);
  // The index is checked on both sides, so a rank without a crown slot gives an empty name instead
  // of reading outside the list.
  return i >= 0 && static_cast<size_t>(i) < Crowns.size() ? Crowns[static_cast<size_t>(i)] : std::string();
}

Notification& NotificationPanel::MakeRow(int a) {
  using namespace shop_ui;
  Engine& e = engine();
  // Rows are 90 high and 100 apart, which leaves a gap of 10: row 0 sits at -60, row 1 at -160,
  // row 2 at -260.
  SceneObject& row = Panel(e, "Notice" + std::to_string(a), container, {560, 90}, {0, -100.0f * a - 60}, kCard);
  Notification& n = row.Add<Notification>();
  // Needed before any setter runs; without the panel they skip the pictures.
  n.panel = this;
  SceneObject& icon = Panel(e, "notificationIcon", &row, {56, 56}, {-180, 0}, {1, 1, 1, 1});
  n.notificationIcon = icon.Get<Image>();
  n.notificationIcon->raycastTarget = false;
  n.Level = &Label(e, "Level", &row, {60, 40}, {-240, 0}, "", 24, kGold);
  n.NotificationText = &Label(e, "NotificationText", &row, {260, 40}, {-70, 10}, "", 20);
  n.RewardAmount = &Label(e, "RewardAmount", &row, {100, 30}, {-90, -25}, "", 18, kGold);
  n.RewardType = &Label(e, "RewardType", &row, {80, 30}, {0, -25}, "", 16);
  SceneObject& reward = Panel(e, "RewardPicture", &row, {24, 24}, {50, -25}, {1, 1, 1, 1});
  n.rewardPicture = reward.Get<Image>();
  n.rewardPicture->raycastTarget = false;
  // Holds the label's object, since the crown is shown and hidden as a whole and its picture hangs
  // below it.
  n.Crown = &Label(e, "Crown", &row, {70, 30}, {-240, 25}, "", 14, kGold).object();
  Panel(e, "CrownPicture", n.Crown, {24, 24}, {-40, 0}, {1, 1, 1, 1}).Get<Image>()->raycastTarget = false;
  n.CoinAnimation = &Group(e, "CoinAnimation", &row, {60, 60}, {-90, 0});
  n.CoinAnimation->SetActive(false);
  SceneObject& get = Group(e, "GetContainer", &row, {200, 80}, {170, 0});
  // The buttons are part of the row that owns this component, so the pointer their handlers keep
  // belongs to the same row.
  Notification* self = &n;
  n.GetButton = &MakeButton(e, "GetButton", &get, {90, 44}, {-50, 0}, "Get", [self] { self->HandleGetButtonClicked(); });
  n.ShareFBButton =
      &MakeButton(e, "ShareFBButton", &get, {90, 44}, {50, 0}, "Share", [self] { self->HandleShareFBButtonClicked(); },
                  {0.25f, 0.4f, 0.8f, 1});
  n.GetContainer = &get;
  n.ShareContainer = &Label(e, "ShareContainer", &row, {200, 80}, {170, 0}, "Sharing...", 18).object();
  // A new row starts in the state SetShareState(false) gives: buttons visible, "Sharing..."
  // hidden.
  n.ShareContainer->SetActive(false);
  n.shareAssetsBaseUrl = e.Context<RewardPorts>().shareAssetsBaseUrl;
  return n;
}

void NotificationPanel::ShowArchievments(bool changeSize) {
  Engine& e = engine();
  archivmentsShown = true;
  if (e.Context<NotificationListener>().newNotification) StartRoutine(coinRain());
  // Counts the queue, not the rows: with five or more achievements the scroll buttons appear.
  setActiveButtons(Archievments.size() > 4);
  if (changeSize && container != nullptr)
    container->rect().sizeAdjust = {100, 100.0f * static_cast<float>(Archievments.size()) + 20};
  // Rows made before are replaced: the list on show is the one given now.
  for (Notification* n : Notifications) e.Remove(n->object());
  // The objects were just removed, so the old pointers must go before new rows are added and
  // CheckAllClaimed walks the list again.
  Notifications.clear();
  // Counts the rows made, so a skipped trophy leaves no gap between its neighbours.
  int a = 0;
  for (const Archievment& r : Archievments) {
    // Inside the loop, so an empty queue leaves both labels as they were. A trophy that is skipped
    // below has still switched them.
    Show(noNewNot, false);
    Show(newNot, true);
    // A trophy the panel has no picture for makes no row.
    if (r.type == Archievment::Type::Trophy && TrophyPicture(r.TrophyId).empty()) continue;
    Notification& n = MakeRow(a++);
    Notifications.push_back(&n);
    switch (r.type) {
      case Archievment::Type::LevelUp:
        e.log().Debug("Level Got Up --->>" + std::to_string(r.Level));
        if (const auto& levelUp = e.Context<RewardPorts>().levelUp) levelUp(r.Level);
        n.SetNotificationLevelUp(r.Level, r.RewardAmount, r.isCashReward);
        break;
      case Archievment::Type::RankUp:
        e.log().Debug("Rank Got Up --->>" + std::to_string(r.Rank));
        n.SetNotificationRankUp(r.Rank, std::string(rankupName(r.Rank)), r.RewardAmount, r.NotificationText,
                                r.isCashReward);
        break;
      case Archievment::Type::Trophy: {
        n.SetTrophy(r.TrophyId, r.NotificationText, r.RewardAmount, r.isCashReward);
        // Unlocked on Play Games too, when signed in there; its answer is not read.
        const RewardPorts& p = e.Context<RewardPorts>();
        // Looked up by the same trophy id as the picture. An empty result means no achievement is
        // configured for it, and nothing is reported.
        const std::string id = ById(googleAchievments, r.TrophyId);
        if (!id.empty() && p.playGamesSignedIn && p.playGamesSignedIn() && p.reportAchievement) p.reportAchievement(id, 100);
        break;
      }
      // Cups carry their id in the TrophyId field too.
      case Archievment::Type::Cup: n.SetCup(r.TrophyId, r.NotificationText, r.RewardAmount, r.isCashReward); break;
    }
  }
}

void NotificationPanel::setActiveButtons(bool state) {
  for (SceneObject* b : scrollButtons) Show(b, state);
}

// Counterpart of coinRain, which turns the coins on and leaves them on.
void NotificationPanel::DisableCoins() {
  for (SceneObject* c : CoinRainParticles) Show(c, false);
}

Routine NotificationPanel::coinRain() {
  co_await Wait(0.5f);
  for (SceneObject* c : CoinRainParticles) Show(c, true);
}

NotificationPanel& BuildNotificationPanel(Engine& engine, SceneObject& popup) {
  using namespace shop_ui;
  SceneObject& list = Group(engine, "NoticeList", &popup, {560, 300}, {0, 170});
  // The pivot is at the top edge, so the list grows downwards when ShowArchievments changes its
  // height.
  list.rect().pivot = {0.5f, 1};
  NotificationPanel& panel = popup.Add<NotificationPanel>();
  panel.container = &list;
  // The pictures by name; the trophies' and cups' follow their ids, the pool cup after the cups.
  for (int32_t id = 1; id <= kTrophyCount; ++id) panel.trophys.push_back("trophy_" + std::to_string(id));
  for (int32_t id = 1; id <= kCupCount; ++id) panel.cups.push_back("cup_" + std::to_string(id));
  panel.poolCup = "cup_pool";
  panel.poolCupEU = "cup_pool_eu";
  // Has to come after the loop: the pool cup's id is its place in the list, kCupCount + 1. The EU
  // picture is kept by name only and has no id here.
  panel.cups.push_back(panel.poolCup);
  panel.levelUpImage = "notice_level_up";
  panel.rankUpImage = "notice_rank_up";
  panel.CashReward = "reward_cash";
  panel.CoinsReward = "reward_coins";
  // The first slot for ranks up to 11, then the crowns of ranks 12 to 14 as the profiles show them.
  panel.Crowns = {"Crons_0", "Crons_0", "Crons_1", "Crons_2"};
  // Copied once while building, so the ports must hold the list before the panel is made.
  panel.googleAchievments = engine.Context<RewardPorts>().googleAchievments;
  if (SceneObject* close = popup.FindChild("CloseNotifications")) panel.CloseButton = close->Get<Button>();
  panel.newNot = &Label(engine, "NewNotices", &popup, {300, 30}, {0, 190}, "New notices", 20, kGold).object();
  panel.newNot->SetActive(false);
  // Null if the popup has no such child; Show accepts that.
  panel.noNewNot = popup.FindChild("NoNotices");
  // Six coins 100 apart, from x -250 to 250, in three repeating heights: 150, 113, 76. Coin 4 has
  // 4 % 3 = 1 and hangs at 113.
  for (int i = 0; i < 6; ++i) {
    SceneObject& coin =
        Panel(engine, "CoinRain" + std::to_string(i), &popup, {16, 16}, {-250.0f + 100 * i, 150.0f - 37 * (i % 3)}, kGold);
    coin.Get<Image>()->raycastTarget = false;
    coin.SetActive(false);
    panel.CoinRainParticles.push_back(&coin);
  }
  for (const char* name : {"ScrollUp", "ScrollDown"}) {
    // The seventh letter tells the two names apart, 'U' in ScrollUp and 'D' in ScrollDown;
    // renaming them breaks both the position and the caption.
    SceneObject& b = MakeButton(engine, name, &popup, {50, 40}, {280, name[6] == 'U' ? 120.0f : -120.0f}, name[6] == 'U' ? "^" : "v").object();
    b.SetActive(false);
    panel.scrollButtons.push_back(&b);
  }
  return panel;
}

}  // namespace pool

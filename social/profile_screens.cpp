/*
 * Fills the profile window, the profile header and the avatar crop popup from the local player's
 * GlobalInfo or from server replies. ProfileOpen::OpenProfile records whose profile is wanted in
 * the shared ProfileOpenStatics, then has ProfileScene send its requests and show what is known
 * already. Replies reach ProfileScene through its Receiver and end in the same helpers that draw
 * the local player. LoadProfileOnStart draws the player's own profile with those helpers too,
 * straight from GlobalInfo. A cropped picture goes from CropAvatarUI to
 * ProfileScene::OnCropedAvatar, which stores it, announces it and uploads it.
 */
#include "social/profile_screens.h"

#include <algorithm>
#include <random>

#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/text/rtl_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "rules/player.h"
#include "server/avatar_name.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "server/shop_requests.h"
#include "social/avatar_pictures.h"
#include "social/friend_code.h"
#include "social/profile_text.h"
#include "social/social_ports.h"

namespace pool {

const std::array<const char*, 16> kTrophyNames = {
    "1st-Game-Won",          "50-Games-Won",          "100-Games-Won",         "500-Games-Won",
    "1000-Games-Won",        "Won-3-Games-in-a-Row",  "Won-5-Games-in-a-Row",  "Won-10-Games-in-a-Row",
    "Won-15-Games-in-a-Row", "Won-20-Games-in-a-Row", "Played-500-Games",      "Played-1500-Games",
    "Played-5000-Games",     "Played-15000-Games",    "Won-the-Game-in-One-Series",
    "Pot-2-Legal-Balls-in-a-Same-Pocket",
};

namespace {

Net* Hub(Engine& e) { return e.Context<GameServerLink>().Hub(); }
RequestContext* Ctx(Engine& e) { return e.Context<GameServerLink>().Context(); }
void Click(Engine& e) { e.Context<SocialPorts>().Click(); }
// Accepts null, so a FindChild result can be passed unchecked, and calls SetActive only when the
// object's own flag really changes.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}
void SetText(Text* t, const std::string& s) {
  if (t != nullptr) t->text = s;
}
// Adds the FadeGroup on first use, so tiles need not carry one beforehand.
void Fade(SceneObject* o, float alpha) {
  if (o == nullptr) return;
  FadeGroup* g = o->Get<FadeGroup>();
  if (g == nullptr) g = &o->Add<FadeGroup>();
  g->alpha = alpha;
}

// The values are matched by position, so their order here and in FromReply must follow the field
// order of ShownProfile.
ShownProfile Own(const GlobalInfo& info) {
  const Profile& me = info.myProfile;
  return {me.rank,          me.level,        me.point,         me.maxPoint,         me.user_extid,
          me.Nickname,      me.avatar,       info.winCnt,      info.playCnt,        info.tournamentWin,
          info.tournamentCnt, info.country};
}

// Serves both the user and the computer reply. The country is the one converted field: the
// server's number may lie outside the local list, and ReplyCountryIndex turns such a number into a
// usable index.
ShownProfile FromReply(const UserManager::PlayerReply& r, size_t countries) {
  return {r.rank,   r.level,   r.point,         r.maxPoint,      r.extid, r.NickName,
          r.avatar, r.winCnt,  r.playCnt,       r.tournamentWin, r.tournamentCnt,
          ReplyCountryIndex(r.Country, countries)};
}

}  // namespace

// Writes every text and picture except the avatar, whose loading is left to the callers. Widgets
// that are null are skipped.
void ShowProfileTexts(Engine& engine, ProfileView& view, const ShownProfile& p) {
  // An out-of-range rank takes the nearest title, so -1 uses the first entry. The clamp has to
  // happen while the value is signed, as -1 cast to size_t would be a huge index.
  const size_t r = static_cast<size_t>(std::clamp<int32_t>(p.rank, 0, static_cast<int32_t>(Profile::rank_list.size()) - 1));
  SetText(view.rank, text::Localize(engine, Profile::rank_list[r]));
  SetText(view.level, std::to_string(p.level));
  if (view.starImage != nullptr) {
    // A level without a star clears the sprite, so a star from the profile shown before does not
    // stay.
    auto star = ProfileStarForLevel(p.level);
    view.starImage->sprite = star ? view.starsForLevels[static_cast<size_t>(*star)] : "";
  }
  SetText(view.point, std::to_string(p.point));
  SetText(view.id, FriendCodeText(p.extid));
  SetText(view.nickName, text::ReshapeRtl(p.nickname));
  SetText(view.win, WinsText(p.winCnt, text::Localize(engine, "of"), p.playCnt));
  SetText(view.percent, WinRateText(p.winCnt, p.playCnt));
  SetText(view.tournamentWin, TournamentText(p.tournamentWin, p.tournamentCnt));
  AvatarPictures& pictures = AvatarPictures::Of(engine);
  if (view.crown != nullptr) {
    auto crown = CrownSprite(p.rank);
    Show(&view.crown->object(), crown.has_value());
    if (crown) view.crown->sprite = pictures.LoadSpriteFromAtlas(*crown, AvatarPictures::kAvatarsAtlas);
  }
  const auto& countries = engine.Context<GlobalInfo>().country_List;
  // An index outside the list leaves the flag as it was. This matters because -1 serves as the
  // mark for a country still being waited for.
  if (view.flag != nullptr && p.country >= 0 && static_cast<size_t>(p.country) < countries.size())
    view.flag->sprite = FlagSprite(countries[static_cast<size_t>(p.country)]);
}

// The highlight and panel flags let callers switch the tab's mark and its content separately. Tabs
// other than the named one are switched off in the same pass.
void ShowProfileTab(Engine& engine, const std::string& tab, bool highlight, bool panel) {
  SceneObject* window = engine.Find("ProfileWindow");
  if (window == nullptr) return;
  const bool lobby = engine.activeSceneName() == "MainLobby0";
  std::vector<std::string> tabs = {"Profile", "Trophies"};
  // Settings is handled only in the lobby scene; elsewhere its button mark and panel are left
  // untouched.
  if (lobby) tabs.push_back("Settings");
  for (const std::string& t : tabs) {
    SceneObject* button = window->FindChild(t + "Tab");
    SceneObject* mark = button != nullptr ? button->FindChild("Highlight") : nullptr;
    if (highlight) Show(mark, t == tab);
    if (panel) Show(window->FindChild(t + "Panel"), t == tab);
  }
}

// The 16 trophy tiles: icon, term, check and opacity.
static void FillTrophies(Engine& engine, ProfileView& view, const std::vector<bool>& earned, float earnedAlpha, float otherAlpha) {
  if (view.trophiesScrollView != nullptr) view.trophiesScrollView->SetNormalizedPosition({0, 1});
  // Stops at the shorter of the two lists, so a tile without a name is left alone.
  for (size_t i = 0; i < view.trophyiesCollected.size() && i < view.trophyName.size(); ++i) {
    SceneObject* tile = view.trophyiesCollected[i];
    if (SceneObject* icon = tile->FindChild("Active"); icon && icon->Get<Image>() && i < view.trophySprites.size())
      icon->Get<Image>()->sprite = view.trophySprites[i];
    std::string term = view.trophyName[i];
    // Names are stored with dashes but looked up with spaces: "50-Games-Won" becomes the term "50
    // Games Won".
    std::replace(term.begin(), term.end(), '-', ' ');
    if (SceneObject* t = tile->FindChild("Text"); t && t->Get<Text>()) t->Get<Text>()->text = text::Localize(engine, term);
    // Tiles past the end of the earned list count as not earned, so a short or empty list is fine.
    const bool on = i < earned.size() && earned[i];
    Show(tile->FindChild("Check"), on);
    Fade(tile, on ? earnedAlpha : otherAlpha);
  }
}

// Only lights cups and never dims them, so callers must first fade all tiles down. Cup numbers
// start at 1: status 3 lights cupList[2].
void LightCups(ProfileView& view, const std::vector<UserManager::Trophy>& cups) {
  for (const UserManager::Trophy& c : cups) {
    // A cup number outside the tiles is ignored.
    if (c.status >= 1 && static_cast<size_t>(c.status) <= view.cupList.size()) Fade(view.cupList[c.status - 1], 1);
  }
}

// ---- ProfileOpen -------------------------------------------------------------------------------

ProfileOpen* ProfileOpen::instance(Engine& engine) {
  // The flag is set in OnCreate and cleared in OnRemove, which spares the component search while
  // no header exists. Callers must be ready for null.
  return engine.Context<ProfileOpenStatics>().exists ? engine.FindComponent<ProfileOpen>(true) : nullptr;
}

void ProfileOpen::OnCreate() { engine().Context<ProfileOpenStatics>().exists = true; }

void ProfileOpen::OnRemove() { engine().Context<ProfileOpenStatics>().exists = false; }

void ProfileOpen::OnFirstFrame() {
  // Id 0 stands for the local player, so a fresh header begins with the player's own profile
  // selected.
  engine().Context<ProfileOpenStatics>().id = 0;
  ChangeAvatar();
  UpdateProfileDetails();
}

// Two images share the avatar's place, one for custom pictures and one for the rest. Exactly one
// is chosen, and the picture is loaded into that one only.
void ProfileOpen::ChangeAvatar() {
  Engine& e = engine();
  const Profile& me = e.Context<GlobalInfo>().myProfile;
  AvatarPictures& pictures = AvatarPictures::Of(e);
  ProfileOpenStatics& s = e.Context<ProfileOpenStatics>();
  s.isCustom = IsCustomAvatarName(me.avatar);
  // The rank test also protects the dereference below, because CrownSprite gives nothing for rank
  // 11 and a sprite from 12 on.
  if (crown != nullptr && me.rank > 11) {
    Show(&crown->object(), enableCrownOnStart);
    crown->sprite = pictures.LoadSpriteFromAtlas(*CrownSprite(me.rank), AvatarPictures::kAvatarsAtlas);
  }
  Image* shown = s.isCustom ? customAvatar : avatar;
  if (avatar != nullptr) Show(&avatar->object(), !s.isCustom);
  if (customAvatar != nullptr) Show(&customAvatar->object(), s.isCustom);
  if (shown != nullptr) pictures.LoadAvatarSprite(me.avatar, *shown);
}

void ProfileOpen::UpdateProfileDetails() {
  const Profile& me = engine().Context<GlobalInfo>().myProfile;
  // The bar, the level number and the nickname are needed together; if one is missing, nothing is
  // updated.
  if (levelBar == nullptr || levelNum == nullptr || nickname == nullptr) return;
  // With 150 of 600 points the bar fills to 0.25. A maximum of zero gives an empty bar instead of
  // a division by zero.
  levelBar->fillAmount = me.maxPoint > 0 ? static_cast<float>(me.point) / static_cast<float>(me.maxPoint) : 0;
  levelNum->text = std::to_string(me.level);
  if (starImage != nullptr) {
    auto star = ProfileStarForLevel(me.level);
    starImage->sprite = star ? starsForLevels[static_cast<size_t>(*star)] : "";
  }
  nickname->text = text::ReshapeRtl(me.Nickname);
}

// Opens the window for a user id, where 0 is the local player and 1 stands for the current
// opponent. Nothing opens in practice mode.
void ProfileOpen::OpenProfile(int32_t userId) {
  Engine& e = engine();
  if (const SocialPorts& ports = e.Context<SocialPorts>(); ports.practiceMode && ports.practiceMode()) return;
  if (profilePopup == nullptr) return;
  // The window is shown before the statics are written. Outside a game scene
  // ProfileScene::OnActivate resets isAI, so a value set earlier could be lost.
  Show(&profilePopup->object(), true);
  ProfileOpenStatics& s = e.Context<ProfileOpenStatics>();
  const GlobalInfo& info = e.Context<GlobalInfo>();
  s.id = userId;
  s.isAI = false;
  if (userId == 1) {
    // The marker 1 is replaced by the opponent's real id, which the requests need. In a game that
    // is not played over the net the opponent is the computer, and this selects the GetAIInfo
    // request.
    s.id = info.opponentProfile.user_id;
    s.isAI = !e.Context<Player>().IsNet();
  }
  // ShowProfileTab finds the window by this name, so the tabs would stop working under another
  // one.
  profilePopup->object().name = "ProfileWindow";
  profilePopup->UserInfoInit();
  profilePopup->UpdateProfile();
}

void ProfileOpen::CloseProfileWindow() {
  if (profilePopup != nullptr) Show(&profilePopup->object(), false);
}

// ---- ProfileScene ------------------------------------------------------------------------------

struct ProfileScene::Receiver : UserManager::ProfileWindow {
  // Requests hold this object rather than the scene, so it can outlive the scene. The raw pointer
  // is cleared in ProfileScene::OnRemove, and a reply arriving later finds null and is dropped.
  explicit Receiver(ProfileScene& s) : scene(&s) {}
  void ReceiveCupList(const UserManager::GetCupInfo& reply) override {
    if (scene) scene->ReceiveCupList(reply);
  }
  void GetUserInfo(const UserManager::GetUserInfo& reply) override {
    if (scene) scene->GetUserInfo(reply);
  }
  ProfileScene* scene;
};

ProfileScene* ProfileScene::instance(Engine& engine) { return engine.FindComponent<ProfileScene>(true); }

void ProfileScene::OnCreate() {
  receiver_ = std::make_shared<Receiver>(*this);
  if (view.poolCup != nullptr) {
    // Appending the pool cup makes it the last tile, so the cup number equal to the list's size
    // lights it.
    view.cupList.push_back(view.poolCup);
    Show(view.poolCup, true);
  }
}

// ChangeTabButton and ChangeTabWindow below do the two halves of this separately and without the
// click.
void ProfileScene::ShowTab(const std::string& tab) {
  Click(engine());
  ShowProfileTab(engine(), tab, true, true);
}
void ProfileScene::ChangeTabButton(const std::string& tab) { ShowProfileTab(engine(), tab, true, false); }
void ProfileScene::ChangeTabWindow(const std::string& tab) { ShowProfileTab(engine(), tab, false, true); }

void ProfileScene::OnRemove() {
  if (receiver_) receiver_->scene = nullptr;
}

void ProfileScene::OnActivate() {
  // In a game scene the window asks for nothing on activation, because OpenProfile sends the
  // requests once it knows whose profile is meant.
  if (!isGameScene) {
    engine().Context<ProfileOpenStatics>().isAI = false;
    UserInfoInit();
  }
  // The add-friend button: not against the computer, not for a friend, and
  // only while friend notices are on.
  Engine& e = engine();
  const GlobalInfo& info = e.Context<GlobalInfo>();
  bool isFriend = false;
  // Friends are matched by user id, so a changed nickname or avatar makes no difference.
  for (const Profile& f : info.friends) isFriend = isFriend || f.user_id == info.opponentProfile.user_id;
  const SocialPorts& ports = e.Context<SocialPorts>();
  const bool notices = ports.notifyWhenFriendOnline && ports.notifyWhenFriendOnline();
  Show(addFriendBtn, isGameScene && e.Context<Player>().IsNet() && !isFriend && notices);
}

// Lifts the grey cover once a country is known. UpdateProfile sets country to -1 for another
// player and the reply handlers fill it in. A reply with country -1 also ends the wait, since it
// is turned into the index of Unknown first.
void ProfileScene::OnFrameEnd() {
  if (waitToHide && country != -1) {
    if (grayForLoad != nullptr) Show(&grayForLoad->object(), false);
    waitToHide = false;
  }
}

// Sends the requests that fit the selected id. The computer has its own profile request, ids from
// 1 up use the user request, and id 0 needs only the cups because the rest is in GlobalInfo.
void ProfileScene::UserInfoInit() {
  Engine& e = engine();
  // Dims all cups before the new list arrives, since LightCups only brightens and would leave the
  // last player's cups lit.
  for (SceneObject* cup : view.cupList) Fade(cup, 0.1f);
  const ProfileOpenStatics& s = e.Context<ProfileOpenStatics>();
  const GlobalInfo& info = e.Context<GlobalInfo>();
  if (s.id == 0) country = info.country;
  Net* net = Hub(e);
  if (net == nullptr) return;
  if (s.isAI) {
    // This request takes a plain callback instead of the receiver, so the weak pointer does the
    // guarding: the reply is ignored if the receiver is gone or its scene was removed.
    std::weak_ptr<Receiver> r = receiver_;
    net->SendMsg(std::make_unique<UserManager::GetAIInfo>(
        [r](UserManager::GetAIInfo& reply) {
          if (auto live = r.lock(); live && live->scene) live->scene->GetAIInfo(reply);
        },
        s.id));
    net->SendMsg(std::make_unique<UserManager::GetCupInfo>(receiver_, s.id));
  } else if (s.id >= 1) {
    net->SendMsg(std::make_unique<UserManager::GetUserInfo>(receiver_, s.id));
    net->SendMsg(std::make_unique<UserManager::GetCupInfo>(receiver_, s.id));
  } else {
    // In a game scene this step is left to OpenProfile, which calls UpdateProfile itself right
    // after this method.
    if (!isGameScene) UpdateProfile();
    // The sign is removed here as well, because in a game scene UpdateProfile has not yet made the
    // stored id positive for this opening.
    if (s.id == 0) net->SendMsg(std::make_unique<UserManager::GetCupInfo>(receiver_, std::abs(info.myProfile.user_id)));
  }
}

void ProfileScene::UpdateProfile() {
  Engine& e = engine();
  if (!isGameScene) Show(loadingProfile, true);
  waitToHide = true;
  const ProfileOpenStatics& s = e.Context<ProfileOpenStatics>();
  GlobalInfo& info = e.Context<GlobalInfo>();
  // For another player only the avatar is known at this point. The -1 keeps the grey cover up
  // until the reply brings texts, trophies and country.
  if (s.id >= 1) {
    country = -1;
    SetAvatarProfile(info.opponentProfile.avatar);
    if (grayForLoad != nullptr) Show(&grayForLoad->object(), true);
    return;
  }
  // The stored id itself is made positive, so later users of myProfile see the change too.
  info.myProfile.user_id = std::abs(info.myProfile.user_id);
  ShowProfileTexts(e, view, Own(info));
  SetAvatarProfile(info.myProfile.avatar);
  country = info.country;
  // Earned trophies are fully opaque and the others are drawn at 0.4.
  FillTrophies(e, view, std::vector<bool>(info.trophyList.begin(), info.trophyList.end()), 1.0f, 0.4f);
  trophiesLoaded = true;
  if (!isGameScene) Show(loadingProfile, false);
}

void ProfileScene::ShowTrophies(const std::vector<UserManager::Trophy>& list, bool ai) {
  std::vector<bool> earned;
  // Entry i of the reply belongs to tile i, and status 1 means earned. The list must therefore
  // keep its order and its gaps.
  for (const UserManager::Trophy& t : list) earned.push_back(t.status == 1);
  // A computer player's tiles are all lit when it has a list at all.
  if (ai) FillTrophies(engine(), view, earned, list.empty() ? 0.4f : 1.0f, list.empty() ? 0.4f : 1.0f);
  else FillTrophies(engine(), view, earned, 1.0f, 0.4f);
  trophiesLoaded = true;
}

void ProfileScene::GetUserInfo(const UserManager::GetUserInfo& reply) {
  const size_t countries = engine().Context<GlobalInfo>().country_List.size();
  ShownProfile p = FromReply(reply, countries);
  ShowProfileTexts(engine(), view, p);
  // Setting the country is also what lets OnFrameEnd remove the grey cover.
  country = p.country;
  ShowTrophies(reply.trophyList, false);
  if (!isGameScene) Show(loadingProfile, false);
}

// Works as GetUserInfo does, except that the trophies follow the computer player's rule in
// ShowTrophies.
void ProfileScene::GetAIInfo(const UserManager::GetAIInfo& reply) {
  const size_t countries = engine().Context<GlobalInfo>().country_List.size();
  ShownProfile p = FromReply(reply, countries);
  ShowProfileTexts(engine(), view, p);
  country = p.country;
  ShowTrophies(reply.trophyList, true);
  if (!isGameScene) Show(loadingProfile, false);
}

void ProfileScene::ReceiveCupList(const UserManager::GetCupInfo& reply) { LightCups(view, reply.tournamentList); }

// Puts the country's name in the nickname's place until HideCountryName restores it. While the
// country is still -1 nothing changes.
void ProfileScene::ShowCountryName() {
  const auto& countries = engine().Context<GlobalInfo>().country_List;
  if (country < 0 || static_cast<size_t>(country) >= countries.size() || view.nickName == nullptr) return;
  std::string& saved = engine().Context<ProfileOpenStatics>().id > 0 ? nicknamesaveOpponent : nicknamesave;
  // Saved only while empty: a second call with the country already on display would otherwise
  // store the country's name as the nickname. The local player and others have separate slots.
  if (saved.empty()) saved = view.nickName->text;
  SetText(view.countryName, countries[static_cast<size_t>(country)]);
  view.nickName->text = countries[static_cast<size_t>(country)];
}

void ProfileScene::HideCountryName() {
  const std::string& saved = engine().Context<ProfileOpenStatics>().id > 0 ? nicknamesaveOpponent : nicknamesave;
  // An empty slot means no nickname has been saved, so the text is left alone.
  if (!saved.empty() && view.nickName != nullptr) view.nickName->text = saved;
}

void ProfileScene::SetAvatarProfile(const std::string& name) {
  AvatarPictures& pictures = AvatarPictures::Of(engine());
  // The placeholder goes in before the real picture is loaded, so a custom avatar from an earlier
  // profile is not left in the image.
  if (view.CustomAvatar != nullptr) view.CustomAvatar->sprite = pictures.LoadSpriteFromAtlas("21", avatarLoading);
  const bool custom = IsCustomAvatarName(name);
  engine().Context<ProfileOpenStatics>().isCustom = custom;
  Image* shown = custom ? view.CustomAvatar : view.avatar;
  if (view.avatar != nullptr) Show(&view.avatar->object(), !custom);
  if (view.CustomAvatar != nullptr) Show(&view.CustomAvatar->object(), custom);
  if (shown != nullptr) pictures.LoadAvatarSprite(name, *shown);
}

// Does nothing against the computer or for someone already in the list, so neither a request nor a
// list entry is doubled.
void ProfileScene::AddFriend() {
  Engine& e = engine();
  if (!e.Context<Player>().IsNet()) return;
  GlobalInfo& info = e.Context<GlobalInfo>();
  for (const Profile& f : info.friends)
    if (f.user_id == info.opponentProfile.user_id) return;
  if (Net* net = Hub(e)) net->SendMsg(std::make_unique<UserManager::AddFriend>(info.opponentProfile.user_id, 1));
  // The friend joins the local list without waiting for a reply, and from then on OnActivate keeps
  // the button hidden for this opponent.
  info.friends.push_back(info.opponentProfile);
  Show(addFriendBtn, false);
}

void ProfileScene::ClosePopup() {
  Click(engine());
  // This window is removed for good, while the lobby's is only deactivated and can be shown again.
  engine().Remove(object());
}

// Makes a cropped picture the player's avatar. The local profile is changed first, because the
// request, the redraw and the upload all use the new name and checksum.
void ProfileScene::OnCropedAvatar(const Picture& picture) {
  Engine& e = engine();
  GlobalInfo& info = e.Context<GlobalInfo>();
  Profile& me = info.myProfile;
  // The rescale makes a new picture; the crop popup's own result stays as it was.
  const Picture avatar = Rescaled(picture, kAvatarSide, kAvatarSide);
  int32_t oldItem = -1;
  // For type "i" the avatar text holds an item number, which the request reports as the old item.
  // It must be read before avatar is overwritten; text that is no number leaves -1.
  if (me.avatar_type == "i") {
    try {
      oldItem = std::stoi(me.avatar);
    } catch (...) {
      oldItem = -1;
    }
  }
  // The name depends only on the user id: for id 42 it is avatar_42, and the request below sends
  // it as cavatar_42.
  me.avatar = "avatar_" + std::to_string(me.user_id);
  me.avatar_type = "c";
  AvatarPictures& pictures = AvatarPictures::Of(e);
  pictures.SaveTextureToFile(avatar, me.avatar);
  // The checksum covers the PNG encoding of the rescaled picture, not the pixels the crop popup
  // delivered.
  me.avatar_chksum = AvatarChecksum(EncodePng(avatar));
  if (Net* net = Hub(e); net && Ctx(e)) {
    net->SendMsg(std::make_unique<ShopNet::SetAvatar>(*Ctx(e), std::weak_ptr<ShopNet::AvatarTabView>(), "c" + me.avatar,
                                                      -1, oldItem, ChecksumParameter(me.avatar_chksum)));
  }
  // Each crop reuses the same name, so the picture kept under it has to go before SetAvatarProfile
  // asks for that name again.
  pictures.DropPicture(me.avatar);
  SetAvatarProfile(me.avatar);
  if (ProfileOpen* header = ProfileOpen::instance(e)) header->ChangeAvatar();
  pictures.UploadPNG(avatar, me.avatar);
}

void ProfileScene::OnResetAvatar() {
  Engine& e = engine();
  Profile& me = e.Context<GlobalInfo>().myProfile;
  // The name has the same form as for a cropped picture; the type "f", also sent as the prefix,
  // tells the two apart.
  me.avatar = "avatar_" + std::to_string(me.user_id);
  me.avatar_type = "f";
  if (Net* net = Hub(e); net && Ctx(e)) net->SendMsg(std::make_unique<ShopNet::SetAvatar>(*Ctx(e), "f" + me.avatar, ""));
  SetAvatarProfile(me.avatar);
  if (ProfileOpen* header = ProfileOpen::instance(e)) header->ChangeAvatar();
}

int32_t ProfileScene::GetBotCountry(int32_t id) {
  static const char* const botCountry_list[] = {
      "",        "Armenia",  "Australia",   "Belgium",   "Brazil",       "Canada",     "Czech Republic",
      "Denmark", "England",  "France",      "Germany",   "Greece",       "Hungary",    "Iceland",
      "India",   "Indonesia", "Italy",      "Japan",     "Malaysia",     "Pakistan",   "Philippines",
      "Portugal", "Russia",  "Singapore",   "Spain",     "Sudan",        "Switzerland", "United Arab Emirates",
      "United Kingdom", "United States"};
  // An id outside the table gets country 1 and nothing is stored for it.
  if (id < 0 || id >= static_cast<int32_t>(botCountry.size())) return 1;
  // Zero means not chosen yet. Once drawn, a bot's country stays the same for as long as this
  // table lives.
  if (botCountry[static_cast<size_t>(id)] != 0) return botCountry[static_cast<size_t>(id)];
  // Both ends of the distribution are included, and starting at 1 keeps the empty first entry from
  // being drawn.
  const char* name = botCountry_list[std::uniform_int_distribution<int>(1, 28)(random_)];
  const auto& countries = engine().Context<GlobalInfo>().country_List;
  // Stays 1 when the drawn name is missing from the country list. The search covers only indexes
  // below 237.
  int32_t index = 1;
  for (size_t i = 0; i < countries.size() && i < 237; ++i)
    if (countries[i] == name) index = static_cast<int32_t>(i);
  botCountry[static_cast<size_t>(id)] = index;
  return index;
}

// ---- LoadProfileOnStart ---------------------------------------------------------------------------

void LoadProfileOnStart::OnCreate() {
  if (view.poolCup != nullptr) {
    view.cupList.push_back(view.poolCup);
    Show(view.poolCup, true);
  }
}

void LoadProfileOnStart::ShowTab(const std::string& tab) {
  Click(engine());
  // The mark moves first, then the data is refreshed, and the panel is switched last, so the
  // profile panel appears with current values.
  ShowProfileTab(engine(), tab, true, false);
  if (tab.find("Profile") != std::string::npos) {
    LoadTrophies();
    LoadPlayerDetails();
  }
  ShowProfileTab(engine(), tab, false, true);
}
void LoadProfileOnStart::ChangeTabButton(const std::string& tab) { ShowProfileTab(engine(), tab, true, false); }
void LoadProfileOnStart::ChangeTabWindow(const std::string& tab) { ShowProfileTab(engine(), tab, false, true); }

void LoadProfileOnStart::ClosePopup() {
  Click(engine());
  object().SetActive(false);
}

void LoadProfileOnStart::OnActivate() {
  // Dimming must come before LoadCup, which only brightens tiles.
  for (SceneObject* cup : view.cupList) Fade(cup, 0.1f);
  loadplayerdata();
  LoadCup();
}

void LoadProfileOnStart::loadplayerdata() {
  LoadPlayerDetails();
  Engine& e = engine();
  // The cup request needs both hub and context. Without them the texts and trophies are still
  // filled in from local data.
  if (Net* net = Hub(e); net && Ctx(e))
    net->SendMsg(std::make_unique<UserManager::GetCupDetailsForMenu>(*Ctx(e), std::abs(e.Context<GlobalInfo>().myProfile.user_id)));
  LoadTrophies();
}

void LoadProfileOnStart::LoadPlayerDetails() {
  Engine& e = engine();
  GlobalInfo& info = e.Context<GlobalInfo>();
  info.myProfile.user_id = std::abs(info.myProfile.user_id);
  ShownProfile p = Own(info);
  // The lobby's star table gives level 0 the first star too.
  ShowProfileTexts(e, view, p);
  // This must follow ShowProfileTexts, which has just cleared the star for levels below 1.
  if (view.starImage != nullptr && p.level <= 0) view.starImage->sprite = view.starsForLevels[0];
  // With 150 points of 600 this reads "150 of 600", the middle word being localized.
  if (progressPoint != nullptr)
    progressPoint->text = std::to_string(p.point) + " " + text::Localize(e, "of") + " " + std::to_string(p.maxPoint);
  if (levelProgress != nullptr)
    levelProgress->fillAmount = p.maxPoint > 0 ? static_cast<float>(p.point) / static_cast<float>(p.maxPoint) : 0;
  country = info.country;
  AvatarPictures& pictures = AvatarPictures::Of(e);
  // Unlike SetAvatarProfile, this leaves the shared isCustom flag as it is.
  const bool custom = IsCustomAvatarName(info.myProfile.avatar);
  Image* shown = custom ? view.CustomAvatar : view.avatar;
  if (view.avatar != nullptr) Show(&view.avatar->object(), !custom);
  if (view.CustomAvatar != nullptr) Show(&view.CustomAvatar->object(), custom);
  if (shown != nullptr) pictures.LoadAvatarSprite(info.myProfile.avatar, *shown);
}

void LoadProfileOnStart::LoadTrophies() {
  const GlobalInfo& info = engine().Context<GlobalInfo>();
  FillTrophies(engine(), view, std::vector<bool>(info.trophyList.begin(), info.trophyList.end()), 1.0f, 0.4f);
}

void LoadProfileOnStart::LoadCup() {
  // The lobby knows only how many cups its last reply listed: that many tiles
  // light from the first (the cup numbers are not kept).
  const SocialPorts& ports = engine().Context<SocialPorts>();
  const std::vector<int32_t>* cups = ports.cupStatus ? ports.cupStatus() : nullptr;
  // Without a list the tiles stay as dimmed by OnActivate.
  if (cups == nullptr) return;
  // A list of three entries lights tiles 0 to 2, whatever numbers it holds.
  for (size_t i = 0; i < cups->size() && i < view.cupList.size(); ++i) Fade(view.cupList[i], 1);
}

// Here the cup numbers are known, so the matching tiles light up instead of the first ones.
void LoadProfileOnStart::ReceiveCupList(const std::vector<UserManager::Trophy>& cups) { LightCups(view, cups); }

// ---- CropAvatarUI ----------------------------------------------------------------------------------

void CropAvatarUI::OnImage(const Picture& picture) {
  // The picture is kept even when there is no image to show it in, because ApplyMaskAndroid cuts
  // from it.
  SourceTexture = picture;
  if (sourceImage == nullptr) return;
  // Shown under a sprite name of its own, at its own size in pixels, so the
  // frame's anchored position is its offset in picture pixels.
  AvatarPictures::Of(engine()).ShowPicture("CropSource", picture);
  sourceImage->sprite = "CropSource";
  sourceImage->object().rect().sizeAdjust = {static_cast<float>(picture.width), static_cast<float>(picture.height)};
  // With the pivot in the middle, offsets count from the picture's centre.
  sourceImage->object().rect().pivot = {0.5f, 0.5f};
}

// The first crop takes its size from the mask and later ones from the previous result, so the size
// stays put while maskX and maskY move. The cut always starts from the source picture, so repeated
// calls do not crop a crop.
void CropAvatarUI::ApplyMaskAndroid() {
  const int w = result.Empty() ? MaskTexture.width : result.width;
  const int h = result.Empty() ? MaskTexture.height : result.height;
  result = CropUnderMask(SourceTexture, MaskTexture, maskX, maskY, w, h);
}

void CropAvatarUI::OnUseBtn() {
  Click(engine());
  // Hands over the last result, so ApplyMaskAndroid has to run first. Without a profile window the
  // picture is not used.
  if (ProfileScene* window = ProfileScene::instance(engine())) window->OnCropedAvatar(result);
}

void CropAvatarUI::ClosePopup() {
  Click(engine());
  object().SetActive(false);
}

}  // namespace pool

// The friends screens in the real window (under Xvfb in the test run), against
// a real game server on loopback: the friends panel with its search field and a
// friend's row, and the challenge stake panel with its cards, each read back
// from the window where its parts are drawn. With POOL_SCREENSHOT_DIR set,
// each is also written there as a PNG for a person to look at.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "server/global_info.h"
#include "engine/ui/pictures.h"
#include "social/avatar_picture.h"
#include "social/avatar_pictures.h"
#include "social/friend_code.h"
#include "social/profile_text.h"
#include "social/with_friends.h"
#include "tests/window_scenario.h"

namespace pool {
namespace {

constexpr Colour kGold{245, 184, 51};
constexpr Colour kField{242, 242, 242};
constexpr Colour kDark{26, 26, 26};
constexpr Colour kMagenta{230, 20, 200};
constexpr Colour kCyan{20, 200, 220};

// A photo whose left half is magenta and right half cyan, so a picture drawn
// mirrored or as a plain colour both show.
Picture TwoHalves(int side) {
  Picture p(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const Colour c = x < side / 2 ? kMagenta : kCyan;
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>(c.r), px[1] = static_cast<uint8_t>(c.g), px[2] = static_cast<uint8_t>(c.b), px[3] = 255;
    }
  return p;
}

class FriendsWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = "FRIENDWINDOW", .folderPrefix = "pool_friends_window_", .threads = 2});
    if (IsSkipped()) return;
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
    RegisterMatchScene(*engine_, ShotSettings{});
    TutorialsBehind();
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return Shown("MMLogin"); })) << "the login view never came";
  }
};

TEST_F(FriendsWindow, TheFriendsPanelWithARowAndTheChallengeCards) {
  Click("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return GameManager::statics(engine()).loggedIn; }));
  Frames(10);
  // A friend the login brought.
  Profile friendOf;
  friendOf.user_id = 424242;
  friendOf.Nickname = "Rowan";
  friendOf.level = 7;
  friendOf.avatar = "3";
  engine().Context<GlobalInfo>().friends.push_back(friendOf);
  WithFriends* panel = WithFriends::instance(engine());
  ASSERT_NE(panel, nullptr);
  panel->Refresh();

  Click("withFriendsButton");
  Frames(30);
  Bitmap friends = Screen("panel");
  EXPECT_TRUE(Near(At(friends, Edge("SearchInput")), kField)) << "the search field";
  EXPECT_TRUE(Near(At(friends, Edge("SearchButton")), kGold)) << "the search button";
  ASSERT_NE(engine().Find("FriendBar"), nullptr);
  EXPECT_TRUE(Near(At(friends, Edge("FriendBar")), kDark)) << "the friend's row, offline";
  EXPECT_EQ(engine().Find("NoFriendMessage"), nullptr);
  SceneObject* name = engine().Find("FriendBar")->FindChild("Nickname");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Get<Text>()->text, "Rowan");

  // The row's challenge opens the stake panel with its cards.
  panel->friendBarMap.at(424242)->OnClickChallangeBtn();
  Frames(30);
  Bitmap stakes = Screen("stake_panel");
  EXPECT_TRUE(Near(At(stakes, Edge("ChallengeCard1")), kDark)) << "the first card";
  EXPECT_TRUE(Near(At(stakes, Edge("CloseMatchWithFriend")), kGold));
}

TEST_F(FriendsWindow, CustomAvatarPicturesAreDrawnFromTheirPixels) {
  Click("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return GameManager::statics(engine()).loggedIn; }));
  Frames(10);
  AvatarPictures& pictures = AvatarPictures::Of(engine());
  ASSERT_NE(pictures.store(), nullptr);
  // A friend whose uploaded picture is in the cache already.
  const std::string theirs = "avatar_424243";
  ASSERT_TRUE(pictures.store()->SaveTextureToFile(EncodePng(TwoHalves(64)), theirs));
  Profile friendOf;
  friendOf.user_id = 424243;
  friendOf.Nickname = "Sasha";
  friendOf.avatar = theirs;
  engine().Context<GlobalInfo>().friends = {friendOf};
  WithFriends* panel = WithFriends::instance(engine());
  ASSERT_NE(panel, nullptr);
  panel->Refresh();
  Click("withFriendsButton");
  Frames(30);
  const int64_t uploads = app_->renderer()->PictureUploads();
  panel->Refresh();  // the list drawn anew reads the same picture again
  Frames(20);
  EXPECT_EQ(app_->renderer()->PictureUploads(), uploads) << "a picture goes to the GPU once";
  EXPECT_TRUE(app_->renderer()->HasPicture(theirs));
  Bitmap row = Screen("custom_avatar_row");
  SceneObject* friendRow = engine().Find("FriendBar");
  ASSERT_NE(friendRow, nullptr);
  SceneObject* face = friendRow->FindChild("CustomAvatar");
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(face->activeFlag());
  const Rect r = CanvasRect(*face);
  const Vec2 left{r.x + r.width * 0.25f, r.y + r.height / 2}, right{r.x + r.width * 0.75f, r.y + r.height / 2};
  EXPECT_TRUE(Near(At(row, left), kMagenta)) << "the picture's left half";
  EXPECT_TRUE(Near(At(row, right), kCyan)) << "the picture's right half";

  // The own custom picture in the lobby's profile popup.
  GlobalInfo& info = engine().Context<GlobalInfo>();
  info.myProfile.avatar = "avatar_" + std::to_string(info.myProfile.user_id);
  ASSERT_TRUE(pictures.store()->SaveTextureToFile(EncodePng(TwoHalves(128)), info.myProfile.avatar));
  Click("CloseFriends");
  Frames(10);
  Click("openProfileButton");
  Frames(20);
  Bitmap profile = Screen("custom_avatar_profile");
  SceneObject* own = engine().Find("ProfileCustomAvatar");
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(own->activeFlag());
  const Rect o = CanvasRect(*own);
  EXPECT_TRUE(Near(At(profile, {o.x + o.width * 0.25f, o.y + o.height / 2}), kMagenta));
  EXPECT_TRUE(Near(At(profile, {o.x + o.width * 0.75f, o.y + o.height / 2}), kCyan));

  // A picture no image shows any more is released, its texture with it.
  engine().Remove(*friendRow);
  Frames(2);
  pictures.UnloadUnusedResources();
  EXPECT_FALSE(engine().Context<UiPictures>().Has(theirs));
  EXPECT_TRUE(engine().Context<UiPictures>().Has(info.myProfile.avatar)) << "the shown one stays";
  Frames(2);
  EXPECT_FALSE(app_->renderer()->HasPicture(theirs));
  EXPECT_TRUE(app_->renderer()->HasPicture(info.myProfile.avatar));
}

TEST_F(FriendsWindow, TheOwnProfilePanelShowsTheFriendCodeCountsAndTrophies) {
  Click("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return GameManager::statics(engine()).loggedIn; }));
  Frames(10);
  GlobalInfo& info = engine().Context<GlobalInfo>();
  info.winCnt = 2;
  info.playCnt = 3;
  info.tournamentWin = 1;
  info.tournamentCnt = 4;
  info.trophyList[0] = true;
  info.trophyList[5] = true;
  Click("openProfileButton");
  Frames(20);
  Bitmap profile = Screen("own_profile");
  auto text = [&](const char* name) {
    SceneObject* o = engine().Find(name);
    return o != nullptr ? o->Get<Text>()->text : std::string("<hidden>");
  };
  EXPECT_EQ(text("ProfileFriendCode"), FriendCodeText(info.myProfile.user_extid));
  EXPECT_EQ(text("ProfileRate"), "66%");
  EXPECT_EQ(text("ProfileWins"), "2 of 3");
  EXPECT_EQ(text("ProfileTournaments"), "1 of 4");
  EXPECT_TRUE(Near(At(profile, Edge("Trophy1")), kDark)) << "an earned trophy's tile, drawn whole";
  // Earned trophies are lit and checked, the others dimmed.
  SceneObject* first = engine().Find("Trophy1");
  SceneObject* second = engine().Find("Trophy2");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Get<FadeGroup>()->alpha, 1.0f);
  EXPECT_NE(first->FindChild("Check"), nullptr);
  EXPECT_TRUE(first->FindChild("Check")->activeFlag());
  EXPECT_FALSE(second->FindChild("Check")->activeFlag());
  EXPECT_FLOAT_EQ(second->Get<FadeGroup>()->alpha, 0.4f);
  EXPECT_EQ(first->FindChild("Text")->Get<Text>()->text, "1st Game Won");
}

}  // namespace
}  // namespace pool

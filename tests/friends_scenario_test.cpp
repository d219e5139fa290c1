// Two games, each with its own account on one real game server and its own
// connection to the roomserver program: one finds the other by nickname, the
// other finds the first by friend code, each sees the other come online, the
// first challenges the second from the friend's row, and both reach the match
// scene in a friend match. A stranger's room addressed to a player is never
// offered.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/room/tcp_room_client.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "match/room_manager.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "social/challenge_room.h"
#include "social/challenges.h"
#include "social/avatar_pictures.h"
#include "social/friend_code.h"
#include "social/profile_screens.h"
#include "social/with_friends.h"
#include "tests/loopback_game_server.h"
#include "tests/roomserver_process.h"
#include "poolserver/database.h"
#include "engine/net/digest.h"

namespace pool {
namespace {

struct Device {
  std::unique_ptr<Engine> e;
  std::vector<std::string> lines;
  GlobalInfo& info() { return e->Context<GlobalInfo>(); }
  AccountServices& services() { return *e->Context<AccountHub>().services; }
  SceneObject* Object(const std::string& name) { return e->Find(name); }
  bool Shown(const std::string& name) { return Object(name) != nullptr; }
  void Press(const std::string& name) {
    SceneObject* o = Object(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    Button* b = o->Get<Button>();
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->IsInteractable()) << name;
    b->onClick.Invoke();
  }
  void Type(const std::string& name, const std::string& text) {
    SceneObject* o = Object(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    o->Get<InputField>()->SetText(text);
  }
  std::string TextOf(const std::string& name) {
    SceneObject* o = Object(name);
    return o != nullptr && o->Get<Text>() != nullptr ? o->Get<Text>()->text : "<" + name + " hidden>";
  }
  bool Logged(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  bool IsFriend(int32_t id) {
    for (const Profile& p : info().friends)
      if (p.user_id == id) return true;
    return false;
  }
  FriendBar* Row(int32_t id) {
    WithFriends* w = WithFriends::instance(*e);
    if (w == nullptr) return nullptr;
    auto it = w->friendBarMap.find(id);
    return it == w->friendBarMap.end() ? nullptr : it->second;
  }
};

class FriendsScenario : public ::testing::Test {
 protected:
  FriendsScenario() : server(LoopbackServerOptions{.masterKey = "FRIENDKEY123", .folderPrefix = "pool_friends_"}) {}

  Device NewDevice(int n) {
    std::stringstream base;
    base << std::ifstream(server.WriteGameConfig()).rdbuf();
    const std::filesystem::path dir = server.dir / ("device" + std::to_string(n));
    std::filesystem::create_directories(dir);
    const std::string config = (dir / "pool.conf").string();
    std::ofstream(config) << base.str() << "room_host = 127.0.0.1\nroom_port = " << rooms.port() << "\n";
    Device d{std::make_unique<Engine>(GameEngineOptions(config)), {}};
    RegisterMatchScene(*d.e, ShotSettings{});
    // Both players are past the tutorials, so the lobby's friends button takes presses.
    d.e->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    d.e->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    EXPECT_TRUE(BootIntoLobby(*d.e, config));
    return d;
  }
  void Step() {
    // Each frame waits a moment for the network, so engine time does not outrun
    // the servers' answers (the login gives up after 20 s of engine time).
    for (Device* d : {&a, &b}) {
      d->services().Wait(1);
      d->e->Step(0.02f);
    }
  }
  bool StepUntil(const std::function<bool()>& done, int seconds = 20) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
    }
    return true;
  }
  void GuestLogin(Device& d) {
    // The lobby wires its buttons when it starts.
    for (int i = 0; i < 2; ++i) Step();
    ASSERT_TRUE(StepUntil([&] { return d.Shown("MMLogin"); }));
    d.Press("PlayAsGuest");
    ASSERT_TRUE(StepUntil([&] { return GameManager::statics(*d.e).loggedIn; })) << "never logged in: " << d.TextOf("Message");
    ASSERT_TRUE(StepUntil([&] { return d.Shown("MMLoggedIN"); }));
  }
  void Search(Device& d, const std::string& text) {
    if (!d.Shown("SearchInput")) {
      d.Press("withFriendsButton");
      Step();
    }
    d.Type("SearchInput", text);
    d.Press("SearchButton");
  }

  LoopbackGameServer server;
  testing::RoomserverProcess rooms;
  Device a = NewDevice(1);
  Device b = NewDevice(2);
};

TEST_F(FriendsScenario, FindAddSeeOnlineChallengeAndPlay_AStrangersRoomIsIgnored) {
  for (Device* d : {&a, &b}) d->e->log().SetSink([d](LogLevel, const std::string& l) { d->lines.push_back(l); });
  ASSERT_NO_FATAL_FAILURE(GuestLogin(a));
  ASSERT_NO_FATAL_FAILURE(GuestLogin(b));
  const std::string aName = a.info().myProfile.Nickname, bName = b.info().myProfile.Nickname;
  ASSERT_FALSE(bName.empty());
  ASSERT_NE(aName, bName);
  const int32_t aId = a.info().myProfile.user_id, bId = b.info().myProfile.user_id;
  const uint32_t aCode = a.info().myProfile.user_extid;
  ASSERT_GT(aId, 0);
  ASSERT_GT(bId, 0);

  // A finds B by nickname; the row appears and the server keeps the friend.
  ASSERT_NO_FATAL_FAILURE(Search(a, bName));
  EXPECT_TRUE(a.Shown("SearchSpinner"));
  ASSERT_TRUE(StepUntil([&] { return a.IsFriend(bId) && a.Row(bId) != nullptr; })) << "B was not found";
  EXPECT_FALSE(a.Shown("SearchSpinner"));
  EXPECT_TRUE(a.Shown("SearchButton"));
  EXPECT_FALSE(a.Shown("NoFriendMessage"));

  // B finds A by the friend code typed as A-B-C.
  const std::string typed = aCode < (1u << 28) ? std::to_string(aCode >> 20) + "-" + std::to_string((aCode >> 12) & 0xFF) +
                                                    "-" + std::to_string(aCode & 0xFFF)
                                              : "0-0-" + std::to_string(aCode);
  ASSERT_EQ(ParseFriendCode(typed), aCode);
  ASSERT_NO_FATAL_FAILURE(Search(b, typed));
  ASSERT_TRUE(StepUntil([&] { return b.IsFriend(aId) && b.Row(aId) != nullptr; })) << "A was not found by code";
  // A search that finds nobody shows the not-found text and takes the next search.
  ASSERT_NO_FATAL_FAILURE(Search(b, "Nobody"));
  ASSERT_TRUE(StepUntil([&] { return b.Shown("NotFound"); }));
  EXPECT_FALSE(WithFriends::instance(*b.e)->searching);

  // The 3 s poll sees the other online: the row turns, the popup comes once.
  ASSERT_TRUE(StepUntil([&] { return a.TextOf("UserName").find(bName + " is \n Online!") != std::string::npos; }))
      << "A never saw B online";
  FriendBar* row = a.Row(bId);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->playerStatus->text, "Online");
  EXPECT_TRUE(row->challengeBtn->interactable);
  GameManager* gm = GameManager::instance(*a.e);
  EXPECT_EQ(std::count(gm->friendisOnline.begin(), gm->friendisOnline.end(), std::to_string(bId)), 1);

  // Both wait for the room service; a stranger then makes a room addressed to B.
  auto* aRooms = RoomManagerComponent::Find(*a.e);
  auto* bRooms = RoomManagerComponent::Find(*b.e);
  ASSERT_TRUE(aRooms && bRooms);
  ASSERT_TRUE(StepUntil([&] { return aRooms->client().ReadyForRoom() && bRooms->client().ReadyForRoom(); }));
  Log strangerLog;
  strangerLog.SetSink([](LogLevel, const std::string&) {});
  room::RoomClientOptions o;
  o.log = &strangerLog;
  o.sendInterval = 0;
  room::TcpRoomClient stranger(room::RoomAddress{"127.0.0.1", rooms.port()}, o);
  stranger.SetIdentity("999999", "Stranger");
  stranger.Connect("1.0");
  Challenge forged;
  forged.friendUser_Id = std::to_string(bId);
  forged.level = 3;
  forged.avatar = "5";
  forged.nickname = "Stranger";
  forged.cityName = "Rome";
  forged.mBetAmount = 50;
  forged.mPrizeAmount = 95;
  auto pollStranger = [&] { stranger.Poll([](const room::RoomEvent&) {}); };
  ASSERT_TRUE(StepUntil([&] {
    pollStranger();
    return stranger.ReadyForRoom();
  }));
  ASSERT_TRUE(stranger.CreateRoom(ChallengeRoomName(forged), room::RoomSetup{2, true, true}));
  ASSERT_TRUE(StepUntil([&] {
    pollStranger();
    return b.Logged("is ignored: it is not from a friend");
  })) << "the stranger's room was never looked at";
  EXPECT_FALSE(b.Shown("ChallengeRequestPopup"));
  stranger.LeaveRoom();
  pollStranger();

  // A challenges B from the row and the first stake card.
  row->OnClickChallangeBtn();
  ASSERT_TRUE(StepUntil([&] { return a.Shown("ChallengeCard1"); }));
  a.Object("ChallengeCard1")->Get<FriendChallengeButton>()->ChallangeButton();
  EXPECT_TRUE(a.Shown("ChallengeWaitPopup"));
  ASSERT_TRUE(StepUntil([&] { return b.Shown("ChallengeRequestPopup"); })) << "B was never offered the challenge";
  EXPECT_NE(b.TextOf("UserName").find(aName + "\n is challenging you \nLondon!"), std::string::npos) << b.TextOf("UserName");
  b.Press("AcceptChallenge");
  ASSERT_TRUE(StepUntil([&] {
    return a.e->activeSceneName() == "Game0" && b.e->activeSceneName() == "Game0";
  })) << "both should reach the match";
  for (Device* d : {&a, &b}) {
    EXPECT_EQ(d->info().game_type, static_cast<int32_t>(GameType::FriendMatch));
    EXPECT_EQ(d->info().bet_index, 1);
    EXPECT_EQ(d->info().curBet.bet_amount, 50);
  }
  EXPECT_EQ(a.info().opponentProfile.user_id, bId);
  EXPECT_EQ(b.info().opponentProfile.user_id, aId);
}

TEST_F(FriendsScenario, ACutOutBecomesThePlayersPictureOnTheServerAndTheOtherDeviceDownloadsIt) {
  ASSERT_NO_FATAL_FAILURE(GuestLogin(a));
  ASSERT_NO_FATAL_FAILURE(GuestLogin(b));
  Profile& me = a.info().myProfile;
  const std::string name = "avatar_" + std::to_string(me.user_id);

  // The crop popup cuts a 64 x 64 window out of a photo; "Use" hands it on.
  SceneObject& window = a.e->CreateObject("ProfileWindow");
  ProfileScene& profile = window.Add<ProfileScene>();
  profile.view.avatar = &a.e->CreateObject("Avatar", &window).Add<Image>();
  profile.view.CustomAvatar = &a.e->CreateObject("CustomAvatar", &window).Add<Image>();
  SceneObject& popup = a.e->CreateObject("CropPopup");
  CropAvatarUI& crop = popup.Add<CropAvatarUI>();
  crop.sourceImage = &a.e->CreateObject("SourceImage", &popup).Add<Image>();
  Picture photo(200, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      uint8_t* px = photo.At(x, y);
      px[0] = static_cast<uint8_t>(x);
      px[1] = static_cast<uint8_t>(y);
      px[2] = 90;
      px[3] = 255;
    }
  crop.OnImage(photo);
  EXPECT_EQ(crop.sourceImage->object().rect().sizeAdjust, Vec2(200, 150)) << "shown at its natural size";
  crop.MaskTexture = Picture(64, 64);  // alpha 0 everywhere: the whole square is the window
  crop.maskX = 40.6f;
  crop.maskY = 20.2f;
  crop.ApplyMaskAndroid();
  ASSERT_EQ(crop.result.width, 64);
  EXPECT_EQ(crop.result.At(0, 0)[0], 40);
  Step();
  crop.OnUseBtn();
  EXPECT_EQ(crop.result.width, 64) << "the rescale works on a copy";
  EXPECT_EQ(me.avatar, name);
  EXPECT_EQ(me.avatar_type, "c");
  ASSERT_EQ(me.avatar_chksum.size(), 28u);

  AvatarPictures& pictures = AvatarPictures::Of(*a.e);
  ASSERT_TRUE(StepUntil([&] { return pictures.uploadsDone == 1 && a.services().Settled(); })) << "the upload never finished";
  // The server holds the same picture and the checksum of its bytes.
  std::ifstream stored(server.dir / "server" / "avatars" / (name + ".png"), std::ios::binary);
  std::stringstream bytes;
  bytes << stored.rdbuf();
  ASSERT_FALSE(bytes.str().empty()) << "no picture on the server";
  EXPECT_EQ(net::Base64Encode(net::Sha1(bytes.str())), me.avatar_chksum);
  {
    poolserver::Database db((server.dir / "server" / "pool.db").string());
    auto row = db.QueryOne("SELECT avatar, avatar_chksum FROM users WHERE id = ?", {int64_t{me.user_id}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Text(0), "c" + name);
    EXPECT_EQ(row->Text(1), me.avatar_chksum) << "the '+' of the checksum arrives as '+'";
  }
  auto cut = pictures.LoadTextureFromFile(name);
  ASSERT_TRUE(cut) << "the cut-out is cached";
  EXPECT_EQ(cut->width, 128);

  // The other device draws that player: downloaded once, cached, shown.
  SceneObject& face = b.e->CreateObject("FriendFace");
  Image& image = face.Add<Image>();
  AvatarPictures& theirs = AvatarPictures::Of(*b.e);
  theirs.LoadAvatarSprite(name, image);
  ASSERT_TRUE(StepUntil([&] { return image.sprite == name; })) << "the picture never arrived: " << image.sprite;
  EXPECT_EQ(theirs.downloadsStarted, 1);
  auto downloaded = theirs.LoadTextureFromFile(name);
  ASSERT_TRUE(downloaded);
  EXPECT_EQ(*downloaded, *cut);
  theirs.LoadAvatarSprite(name, image);
  EXPECT_EQ(theirs.downloadsStarted, 1) << "a cached picture is not downloaded again";
  // A picture the server does not have gives the fallback and caches nothing.
  SceneObject& other = b.e->CreateObject("Stranger");
  Image& missing = other.Add<Image>();
  theirs.LoadAvatarSprite("avatar_999999", missing);
  ASSERT_TRUE(StepUntil([&] { return !missing.sprite.empty(); }));
  EXPECT_EQ(missing.sprite, "Images/Avatars/21/21");
  EXPECT_FALSE(theirs.LoadTextureFromFile("avatar_999999"));
}

}  // namespace
}  // namespace pool

// The players' uploaded pictures in the match's versus popup, with the
// device's picture store behind it: two devices of one in-process room service
// meet, and each popup shows both players' pictures without any other screen
// having fetched them: the opponent's downloaded afresh (a stale cached copy
// is dropped when the profile arrives), the own from the cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/room/local_room_hub.h"
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"
#include "match/online_screens.h"
#include "match/room_manager.h"
#include "match/window/match_view.h"
#include "server/fake_http_transport.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "social/avatar_picture.h"
#include "social/avatar_pictures.h"

namespace pool {
namespace {

namespace fs = std::filesystem;
// Seconds in one frame. The room service's clock and both engines move by the same step, so 250
// frames are 5 s for all of them.
constexpr float kDt = 0.02f;

// One opaque colour throughout, four bytes a pixel, so the single pixel that Shown reads
// identifies the whole picture.
Picture Plain(uint8_t r, uint8_t g, uint8_t b) {
  Picture p(8, 8);
  for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = r, p.rgba[i + 1] = g, p.rgba[i + 2] = b, p.rgba[i + 3] = 255;
  return p;
}

// One player's game with its own data folder and transport, joined to the hub it shares with the
// other. The link's callback captures `this`, so a Device has to stay at its address; the tests
// hold it by unique_ptr.
struct Device {
  Device(room::LocalRoomHub& hub, const fs::path& folder, const std::string& nick, int32_t id,
         const std::string& avatar)
      : engine(EngineOptions{.dataFolder = folder}) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    // The client reads the hub's clock, so both sides agree on the time however fast the test
    // really runs.
    o.clock = hub.clock();
    client = std::make_unique<room::LocalRoomClient>(hub, o);
    engine.log().SetSink([](LogLevel, const std::string&) {});
    GlobalInfo& info = engine.Context<GlobalInfo>();
    info.game_type = static_cast<int32_t>(GameType::Player1Vs1);
    info.bet_index = 1;
    info.curBet = Bet(1, 50, 100, "", false, false, false);
    info.coin = 5000;
    info.myProfile.Nickname = nick;
    info.myProfile.user_id = id;
    info.myProfile.avatar = avatar;
    engine.Context<GameServerLink>().http = [this] { return &http; };
    // Requests go to the fake transport and wait there until a test answers them, so nothing has
    // to listen at this address.
    engine.Context<GameServerLink>().root = [] { return std::string("http://127.0.0.1:1/"); };
    engine.CreateObject("RoomManager").Add<RoomManagerComponent>(*client);
    // The lobby builds nothing here, so no lobby screen can fetch a picture before the popup does.
    engine.RegisterScene("MainLobby0", [](Engine&) {});
    RegisterWindowMatchScene(engine, ShotSettings{}, {});
    ConnectMatchAvatars(engine);
  }
  // Null until a match has its screens, so the waits check it before they ask for the search.
  OnlineScreens* screens() { return engine.Context<OnlineScreenInstances>().screens; }
  AvatarStore& store() { return *AvatarPictures::Of(engine).store(); }
  std::string SpriteOf(const std::string& name) {
    SceneObject* o = engine.Find(name);
    return o != nullptr ? o->Get<Image>()->sprite : "<not shown>";
  }
  /// The first pixel of the picture shown under a name; none when there is none.
  std::optional<std::array<uint8_t, 3>> Shown(const std::string& name) {
    // Looks among the pictures loaded for drawing, not among the cached files; the tests check the
    // store separately.
    const UiPictures::Entry* e = engine.Context<UiPictures>().Find(name);
    if (e == nullptr) return std::nullopt;
    return std::array<uint8_t, 3>{e->picture->rgba[0], e->picture->rgba[1], e->picture->rgba[2]};
  }
  // The transport and the client stand before the engine because members are destroyed in reverse:
  // the engine, whose room manager refers to the client, goes first.
  FakeHttpTransport http;
  std::unique_ptr<room::LocalRoomClient> client;
  Engine engine;
};

class MatchAvatars : public ::testing::Test {
 protected:
  MatchAvatars() : hub(room::RoomServiceLimits{}, &hubLog, [this] { return now; }) {
    hubLog.SetSink([](LogLevel, const std::string&) {});
    // The process id keeps parallel runs apart. Tests within one process share the path, so
    // whatever an earlier one left is cleared first.
    root = fs::temp_directory_path() / ("pool_match_avatars_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "ann");
    fs::create_directories(root / "bob");
  }
  ~MatchAvatars() override { fs::remove_all(root); }
  // Both devices must exist, as neither pointer is checked. The clock moves before the engines
  // step, so a frame sees its own time.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      now += kDt;
      for (Device* d : {ann.get(), bob.get()}) d->engine.Step(kDt);
    }
  }
  // The condition is tested before each frame and once more at the end, so it must bear repeated
  // calls; if it already holds, no frame runs.
  bool RunUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Run(1);
    return done();
  }
  // The clock and the log come before the hub, which uses both, and the devices come last, so they
  // are gone before the hub is.
  double now = 0;
  Log hubLog;
  room::LocalRoomHub hub;
  fs::path root;
  std::unique_ptr<Device> ann, bob;
};

TEST_F(MatchAvatars, ThePopupShowsTheOpponentsUploadedPictureDownloadedAfreshAndTheOwnFromTheCache) {
  // The same name keys the cached file, the loaded picture and the popup's sprite.
  const std::string bobs = "avatar_12";
  ann = std::make_unique<Device>(hub, root / "ann", "Ann", 11, "3");
  bob = std::make_unique<Device>(hub, root / "bob", "Bob", 12, bobs);
  // Ann's game cached an older picture of Bob's; Bob's own is in his cache.
  ASSERT_TRUE(ann->store().SaveTextureToFile(EncodePng(Plain(200, 0, 0)), bobs));
  // The stale copy is red and the current picture blue, so one pixel tells which of them is on
  // show.
  ASSERT_TRUE(bob->store().SaveTextureToFile(EncodePng(Plain(0, 0, 200)), bobs));
  Run(25);
  ASSERT_TRUE(ann->engine.LoadScene("Game0"));
  // Ann enters 10 frames, 0.2 s, ahead of Bob.
  Run(10);
  ASSERT_TRUE(bob->engine.LoadScene("Game0"));
  ASSERT_TRUE(RunUntil([&] { return ann->screens() && ann->screens()->search().isFound && bob->screens() &&
                                    bob->screens()->search().isFound; },
                       250));
  Run(1);

  // Ann's popup asks the server for Bob's picture; the stale copy is gone.
  const int download = ann->http.Last("download.php?avatar=" + bobs + ".png");
  // Last gives the request's index, or -1 for none. The test must stop here on -1, since the cast
  // to size_t below would turn it into a huge index.
  ASSERT_GE(download, 0) << "the popup downloads the opponent's picture itself";
  EXPECT_FALSE(ann->Shown(bobs)) << "the cached copy was dropped when the profile came";
  EXPECT_FALSE(ann->store().LoadPngFile(bobs));
  EXPECT_EQ(ann->SpriteOf("PopupOpponentAvatar"), "circle") << "the disc until the picture is there";
  // Blue exists on Ann's device only through this reply, so seeing it later proves the download
  // was used.
  ann->http.Reply(static_cast<size_t>(download), EncodePng(Plain(0, 0, 200)));
  Run(2);
  ASSERT_TRUE(ann->Shown(bobs));
  EXPECT_EQ(*ann->Shown(bobs), (std::array<uint8_t, 3>{0, 0, 200})) << "the new picture";
  EXPECT_EQ(ann->SpriteOf("PopupOpponentAvatar"), bobs);
  EXPECT_TRUE(ann->store().LoadPngFile(bobs)) << "and cached";
  // The count covers the whole run, so it also rules out a second request for Bob's picture.
  EXPECT_EQ(ann->http.sent.size(), 1u) << "Ann's own built-in avatar needs no picture";

  // Bob's popup shows his own picture from his cache, and Ann's built-in one as its disc.
  EXPECT_EQ(bob->http.Last(bobs), -1) << "no download of the own cached picture";
  // Bob's picture was saved only as a file, so finding it here shows that it was loaded from the
  // cache.
  ASSERT_TRUE(bob->Shown(bobs));
  EXPECT_EQ(*bob->Shown(bobs), (std::array<uint8_t, 3>{0, 0, 200}));
  EXPECT_EQ(bob->SpriteOf("PopupPlayerAvatar"), bobs);
  EXPECT_EQ(bob->SpriteOf("PopupOpponentAvatar"), "circle");
}

// Neither cache is filled this time, so Ann's popup has no older picture to fall back on when the
// download fails.
TEST_F(MatchAvatars, AFailedDownloadLeavesTheDiscAndTheMatchGoesOn) {
  ann = std::make_unique<Device>(hub, root / "ann", "Ann", 11, "3");
  bob = std::make_unique<Device>(hub, root / "bob", "Bob", 12, "avatar_12");
  Run(25);
  ASSERT_TRUE(ann->engine.LoadScene("Game0"));
  Run(10);
  ASSERT_TRUE(bob->engine.LoadScene("Game0"));
  ASSERT_TRUE(RunUntil([&] { return ann->screens() && ann->screens()->search().isFound; }, 250));
  Run(1);
  const int download = ann->http.Last("avatar_12");
  ASSERT_GE(download, 0);
  ann->http.Fail(static_cast<size_t>(download), "connection refused");
  Run(2);
  EXPECT_FALSE(ann->Shown("avatar_12"));
  EXPECT_EQ(ann->SpriteOf("PopupOpponentAvatar"), "circle");
  // Up to 500 frames, 10 s of game time, for the popup to give way to play.
  ASSERT_TRUE(RunUntil([&] { return ann->engine.Context<ShotInstances>().cueController->started; }, 500))
      << "the match starts all the same";
}

}  // namespace
}  // namespace pool

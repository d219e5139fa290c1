// The online match's screens as the window shows them, on two engines (two
// devices) of one in-process room service: the avatar frames fly from the
// versus popup to the top bar at the break, in the frames and along the
// placements the start sequence gives, and back at the match end; then coins
// rain over the winner's side for their time and are gone.

#include "match/window/online_match_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/room/local_room_hub.h"
#include "engine/ui/canvas.h"
#include "match/online_screens.h"
#include "match/room_manager.h"
#include "match/window/match_view.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {
namespace {

constexpr float kDt = 0.02f;

struct Device {
  Device(room::LocalRoomHub& hub, const std::string& nick, int32_t id) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.clock = hub.clock();
    client = std::make_unique<room::LocalRoomClient>(hub, o);
    engine.log().SetSink([](LogLevel, const std::string&) {});
    GlobalInfo& info = engine.Context<GlobalInfo>();
    info.game_type = static_cast<int32_t>(GameType::Player1Vs1);
    info.bet_index = 3;
    info.curBet = Bet(3, 500, 1000, "", true, false, false);
    info.coin = 5000;
    info.myProfile.Nickname = nick;
    info.myProfile.user_id = id;
    info.myProfile.avatar = "3";
    engine.CreateObject("RoomManager").Add<RoomManagerComponent>(*client);
    engine.RegisterScene("MainLobby0", [](Engine&) {});
    RegisterWindowMatchScene(engine, ShotSettings{}, {});
  }
  OnlineScreens& screens() { return *engine.Context<OnlineScreenInstances>().screens; }
  SearchOponentAnimation& search() { return screens().search(); }
  /// The drawn rectangle of a shown object; none when it is not shown.
  std::optional<Rect> Drawn(const std::string& name) {
    SceneObject* o = engine.Find(name);
    if (o == nullptr) return std::nullopt;
    return CanvasRect(*o);
  }
  /// The falling coins shown, by their middles.
  std::vector<Vec2> Coins() {
    std::vector<Vec2> at;
    for (int i = 0; i < OnlineMatchView::kMaxCoins; ++i)
      if (auto r = Drawn("Coin" + std::to_string(i))) at.push_back(r->center());
    return at;
  }
  std::unique_ptr<room::LocalRoomClient> client;
  Engine engine;
};

// The placement of a frame at flight frame t of P (t = P: the popup's, t = 0:
// the top bar's), with the 16:9 layout's shift and enlargement while flying in.
Rect Expected(int t, const FlyingFrame& popup, const FlyingFrame& bar, Vec3 shift, float enlarge) {
  constexpr float P = 20;
  const float k = static_cast<float>(t);
  const Vec3 position = (popup.position * k + bar.position * (P - k)) / P + shift;
  const float size = AvatarFrames::kPopupFrameSize * (popup.scale.x * k + bar.scale.x * (P - k)) / P * enlarge;
  return {640 + position.x - size / 2, 360 + position.y - size / 2, size, size};
}

void ExpectNear(const Rect& a, const Rect& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 0.01f) << what;
  EXPECT_NEAR(a.y, b.y, 0.01f) << what;
  EXPECT_NEAR(a.width, b.width, 0.01f) << what;
  EXPECT_NEAR(a.height, b.height, 0.01f) << what;
}

float MeanX(const std::vector<Vec2>& at) {
  float sum = 0;
  for (Vec2 p : at) sum += p.x;
  return at.empty() ? 0 : sum / static_cast<float>(at.size());
}

class OnlineMatchViewTest : public ::testing::Test {
 protected:
  OnlineMatchViewTest() : hub(room::RoomServiceLimits{}, &hubLog, [this] { return now; }) {
    hubLog.SetSink([](LogLevel, const std::string&) {});
    ann = std::make_unique<Device>(hub, "Ann", 11);
    bob = std::make_unique<Device>(hub, "Bob", 12);
    Run(25);  // both in the lobby of the room service
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      now += kDt;
      ann->engine.Step(kDt);
      bob->engine.Step(kDt);
    }
  }
  bool RunUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Run(1);
    return done();
  }
  double now = 0;
  Log hubLog;
  room::LocalRoomHub hub;
  std::unique_ptr<Device> ann, bob;
};

TEST_F(OnlineMatchViewTest, TheAvatarsFlyToTheTopBarAtTheBreakAndBackAtTheEndThenCoinsRainOnTheWinnersSide) {
  ASSERT_TRUE(ann->engine.LoadScene("Game0"));
  Run(10);
  ASSERT_TRUE(bob->engine.LoadScene("Game0"));
  ASSERT_TRUE(RunUntil([&] { return ann->search().isFound && bob->search().isFound; }, 250));
  // At rest on the versus popup until the break.
  auto popup1 = ann->Drawn("PopupPlayerAvatar");
  ASSERT_TRUE(popup1);
  ExpectNear(*popup1, OnlineMatchView::FrameRect(AvatarFrames::kPopup1.position, AvatarFrames::kPopup1.scale),
             "the own frame on the popup");
  EXPECT_EQ(popup1->width, 150);
  ASSERT_TRUE(RunUntil([&] { return ann->search().breaks == 1; }, 500));
  EXPECT_FALSE(ann->Drawn("PlayerBarAvatar")) << "not on the top bar before the flight";

  // The flight: 21 frames from the popup (shifted and enlarged for 16:9) to the top bar.
  const Vec3 shift1{-30, -8, 0}, shift2{41, -8, 0};
  for (int t = 20; t >= 0; --t) {
    Run(1);
    EXPECT_FALSE(ann->Drawn("VersusPopup")) << "the popup went at the break";
    auto own = ann->Drawn("PopupPlayerAvatar"), other = ann->Drawn("PopupOpponentAvatar");
    ASSERT_TRUE(own && other) << "flight frame " << t;
    ExpectNear(*own, Expected(t, AvatarFrames::kPopup1, AvatarFrames::kTopBar1, shift1, 1.2f),
               "own frame at t = " + std::to_string(t));
    ExpectNear(*other, Expected(t, AvatarFrames::kPopup2, AvatarFrames::kTopBar2, shift2, 1.2f),
               "opponent's frame at t = " + std::to_string(t));
    EXPECT_FALSE(ann->engine.Context<ShotInstances>().cueController->started) << "the table waits for the landing";
  }
  Run(1);
  EXPECT_TRUE(ann->engine.Context<ShotInstances>().cueController->started) << "the table is handed over on landing";
  Run(1);
  // Landed: the top bar's frames show where the flight ended (the top bar's avatar spots).
  EXPECT_FALSE(ann->Drawn("PopupPlayerAvatar"));
  auto bar1 = ann->Drawn("PlayerBarAvatar"), bar2 = ann->Drawn("OpponentBarAvatar");
  ASSERT_TRUE(bar1 && bar2);
  EXPECT_NEAR(bar1->center().x, 302, 0.01f);
  EXPECT_NEAR(bar1->center().y, 694, 0.01f);
  EXPECT_NEAR(bar2->center().x, 978, 0.01f);
  EXPECT_NEAR(bar1->width, 44, 0.01f);

  // The match ends: the frames fly back, the game-end popup opens where they land.
  ann->engine.Context<ShotInstances>().hud->YouWin();
  ASSERT_TRUE(RunUntil([&] { return ann->search().reverseanimation; }, 50));
  const Rect rest = OnlineMatchView::FrameRect(AvatarFrames::kPopup1.position, AvatarFrames::kPopup1.scale);
  float lastDistance = 1e9f;
  int flightFrames = 0;
  while (!ann->search().coinanimation && flightFrames < 40) {
    auto own = ann->Drawn("PopupPlayerAvatar");
    ASSERT_TRUE(own);
    EXPECT_FALSE(ann->Drawn("PlayerBarAvatar"));
    const float distance = std::hypot(own->center().x - rest.center().x, own->center().y - rest.center().y);
    EXPECT_LT(distance, lastDistance) << "back toward the popup, frame " << flightFrames;
    lastDistance = distance;
    Run(1);
    ++flightFrames;
  }
  EXPECT_GE(flightFrames, 20) << "a flight of the same frames back";
  EXPECT_TRUE(ann->Drawn("VersusPopup")) << "the game-end popup";
  auto back = ann->Drawn("PopupPlayerAvatar");
  ASSERT_TRUE(back);
  EXPECT_LT(std::hypot(back->center().x - rest.center().x, back->center().y - rest.center().y), 20.0f);
  EXPECT_NEAR(back->width, 150, 8);

  // The coin rain: nothing for 30 frames, then coins over the winner's half at
  // the tier's rate (3 x 1.5 a second), falling, for 200 frames.
  // Each device counts the rain's frames itself (Bob's result came a moment later).
  auto untilRainFrame = [&](Device& d, int T) {
    return RunUntil([&] { return d.search().coinanimation && d.search().flycoinanimation_time >= T; }, 300);
  };
  ASSERT_TRUE(untilRainFrame(*ann, 29));
  EXPECT_TRUE(ann->Coins().empty()) << "the rain starts on the 30th frame";
  ASSERT_TRUE(untilRainFrame(*ann, 80));
  const std::vector<Vec2> annCoins = ann->Coins();
  EXPECT_GE(annCoins.size(), 3u);
  EXPECT_LE(annCoins.size(), 6u);
  EXPECT_LT(MeanX(annCoins), 640) << "Ann won: over her own half";
  ASSERT_TRUE(untilRainFrame(*bob, 80));
  const std::vector<Vec2> bobCoins = bob->Coins();
  EXPECT_GE(bobCoins.size(), 3u);
  EXPECT_GT(MeanX(bobCoins), 640) << "on Bob's screen over his opponent's half";
  auto topOf = [](const std::vector<Vec2>& at) {
    float top = -1e9f;
    for (Vec2 p : at) top = std::max(top, p.y);
    return top;
  };
  const float lowest = [&] {
    float low = 1e9f;
    for (Vec2 p : annCoins) low = std::min(low, p.y);
    return low;
  }();
  Run(10);
  const std::vector<Vec2> later = ann->Coins();
  ASSERT_FALSE(later.empty());
  EXPECT_LT(std::min_element(later.begin(), later.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; })->y, lowest)
      << "the coins fall";
  EXPECT_LE(topOf(later), 720 + OnlineMatchView::kCoinSize);
  ASSERT_TRUE(untilRainFrame(*ann, 150));
  EXPECT_GE(ann->Coins().size(), 6u) << "more coins as the rain goes on";
  ASSERT_TRUE(untilRainFrame(*ann, 230));
  Run(1);
  EXPECT_TRUE(ann->Coins().empty()) << "after 200 frames the rain is over and its coins are gone";
  ASSERT_TRUE(untilRainFrame(*bob, 230));
  Run(1);
  EXPECT_TRUE(bob->Coins().empty());
}

}  // namespace
}  // namespace pool

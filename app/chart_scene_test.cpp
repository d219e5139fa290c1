// The chart scene on one device with the room manager on an in-process room
// service and a scripted game server: the chart fills with computer players,
// the count-down loads the match, the chart comes back after each match and
// the champion popup shows the tier's prize; without a room service the
// start-failed popup shows.
#include "app/chart_scene.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/room/local_room_hub.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "match/room_manager.h"
#include "social/bracket_test_support.h"
#include "social/chart_screen.h"

namespace pool {
namespace {

struct ChartDevice {
  ChartDevice()
      : hub(room::RoomServiceLimits{}, &log, [this] { return Now(); }),
        client(hub, Options()),
        server(books, engine.Context<GlobalInfo>(), now) {
    log.SetSink([](LogLevel, const std::string&) {});
    engine.log().SetSink([](LogLevel, const std::string&) {});
    GlobalInfo& info = engine.Context<GlobalInfo>();
    info.myProfile.user_id = 42;
    info.myProfile.Nickname = "Vera";
    info.myProfile.level = 3;
    info.coin = 10000;
    info.bet_index = 2;
    info.curBet.bet_amount = 500;
    info.curBet.prize_amount = 2500;
    info.aiMinId = bracket_test::kAiMin;
    info.aiMaxId = bracket_test::kAiMax;
    info.cue_List.resize(60);
    info.tournamentCue[2] = bracket_test::kTierCue;
    SceneObject& keep = engine.CreateObject("RoomManager");
    keep.Add<RoomManagerComponent>(client);
    engine.KeepAcrossScenes(keep);
    RegisterChartScene(engine);
    ChartPorts& p = engine.Context<ChartPorts>();
    p.server = [this] { return &server; };
    p.seed = [] { return 7u; };
    p.loadScene = [this](const std::string& scene) { loads.push_back(scene); };
    engine.RegisterScene("Game0", [](Engine& e) { e.CreateObject("Table"); });
    engine.RegisterScene("MainLobby0", [](Engine& e) { e.CreateObject("Lobby"); });
  }
  room::RoomClientOptions Options() {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &log;
    o.clock = [this] { return Now(); };
    return o;
  }
  double Now() const { return static_cast<double>(engine.clock().micros()) / 1e6; }
  void Frames(double seconds) {
    for (double t = 0; t < seconds; t += 0.02) {
      engine.Step(0.02f);
      now = Now();
      server.Pump();
    }
  }
  bool Until(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += 0.02) {
      if (done()) return true;
      Frames(0.02);
    }
    return done();
  }
  /// An object by its path from the scene's root ("Chart/Block0/Slot0"), active or not.
  SceneObject* Find(const std::string& path) {
    SceneObject* o = engine.Find("ChartScene");
    size_t from = 0;
    while (o != nullptr && from < path.size()) {
      const size_t slash = path.find('/', from);
      o = o->FindChild(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
      from = slash == std::string::npos ? path.size() : slash + 1;
    }
    return o;
  }
  std::string TextOf(const std::string& path) {
    SceneObject* o = Find(path);
    Text* t = o ? o->Get<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  Tournament& t() { return engine.Context<Tournament>(); }

  Log log;
  double now = 0;
  Engine engine;
  room::LocalRoomHub hub;
  room::LocalRoomClient client;
  bracket_test::Books books;
  bracket_test::ScriptedServer server;
  std::vector<std::string> loads;
};

TEST(ChartScene, APersonPlaysThroughSevenComputerPlayersToTheChampion) {
  ChartDevice d;
  d.Frames(0.3);
  d.t().LoadTournament();
  d.engine.LoadScene("ChartScene");
  d.Frames(0.1);
  EXPECT_TRUE(d.Find("LoadingBG")->activeFlag()) << "the chart waits behind the loading overlay";
  ASSERT_TRUE(d.Until([&] { return d.t().SeatsTaken() == 8; }, 60));
  d.Frames(0.1);
  EXPECT_FALSE(d.Find("LoadingBG")->activeFlag());
  EXPECT_EQ(d.t().pos, 0);
  EXPECT_EQ(d.TextOf("Chart/Block0/Slot0/Nickname"), "Vera");
  for (int s = 1; s < 8; ++s)
    EXPECT_EQ(d.TextOf("Chart/Block" + std::to_string(s / 2) + "/Slot" + std::to_string(s) + "/Nickname").rfind("Bot", 0), 0u) << "slot " << s << " is drawn";
  EXPECT_EQ(d.TextOf("Chart/PrizeText"), "Prize 2500");
  // A computer slot's avatar opens that computer's own profile, not the current opponent's.
  std::vector<std::pair<int32_t, bool>> opened;
  d.engine.Context<ChartPorts>().openProfile = [&](int32_t id, bool ai) { opened.push_back({id, ai}); };
  d.Find("Chart/Block2/Slot5")->Get<Button>()->onClick.Invoke();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, d.t().userList[5]->user_id);
  EXPECT_TRUE(opened[0].second);
  EXPECT_EQ(d.books.fees[42], 1);

  for (int stage = 0; stage < 3; ++stage) {
    // The other pairs are computer pairs, settled 90 to 129 s after the pairing.
    ASSERT_TRUE(d.Until([&] { return !d.loads.empty() && d.loads.back() == "Game0"; }, 150)) << "stage " << stage;
    d.loads.clear();
    EXPECT_EQ(d.engine.Context<GlobalInfo>().game_type, static_cast<int32_t>(GameType::Tournament));
    EXPECT_EQ(d.engine.Context<Player>().player_type, PLAYER_TYPE::STANDALONE) << "a computer opponent";
    // The match: won after a minute, then back to the chart.
    d.engine.LoadScene("Game0");
    d.Frames(60);
    d.t().SetWinner(1, d.engine.Context<GlobalInfo>());
    d.engine.LoadScene("ChartScene");
    d.Frames(0.1);
  }
  ASSERT_TRUE(d.Until([&] { return d.Find("WinnerUI")->activeFlag(); }, 30));
  d.Frames(0.5);
  EXPECT_EQ(d.TextOf("WinnerUI/ChampionView/Nickname"), "Vera");
  EXPECT_EQ(d.TextOf("WinnerUI/WinAmount"), "2500") << "the tier's prize";
  EXPECT_EQ(d.engine.Context<GlobalInfo>().tournamentWin, 1);
  EXPECT_EQ(d.engine.Context<GlobalInfo>().cue_List[bracket_test::kTierCue].purchase_mode, PURCHASE_MODE::BOUGHT);
  ASSERT_TRUE(d.Until([&] { return !d.loads.empty() && d.loads.back() == "MainLobby0"; }, 10)) << "then the lobby";
}

TEST(ChartScene, TheChampionPopupShowsTheTiersPrizeAndThePrizeLabelFollowsTheLanguage) {
  GlobalInfo info;
  info.curBet.bet_amount = 250000;
  info.curBet.prize_amount = 1000000;
  EXPECT_EQ(ChartWinnerUI::WinAmountText(info), "1000000") << "tier 8 pays its listed prize, not five fees";
  EXPECT_EQ(ChartUI::PrizeLabel("Prize", 1000, false), "Prize 1000");
  EXPECT_EQ(ChartUI::PrizeLabel("\u062c\u0627\u0626\u0632\u0629", 1000, true), "1000 \u062c\u0627\u0626\u0632\u0629");
}

TEST(ChartScene, WithoutARoomServiceTheStartFailedPopupShows) {
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  RegisterChartScene(engine);
  engine.Context<Tournament>().LoadTournament();
  engine.LoadScene("ChartScene");
  engine.Step(0.02f);
  engine.Step(0.02f);
  SceneObject* root = engine.Find("ChartScene");
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->FindChild("StartFailed"), nullptr);
  EXPECT_TRUE(root->FindChild("StartFailed")->activeFlag());
}

}  // namespace
}  // namespace pool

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
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"
#include "match/match_hud.h"
#include "match/match_table.h"
#include "match/room_manager.h"
#include "physics/physics_context.h"
#include "social/avatar_pictures.h"
#include "social/bracket_test_support.h"
#include "social/chart_screen.h"
#include "social/profile_screens.h"
#include "social/social_ports.h"
#include "social/sprite_atlas_files.h"

namespace pool {
namespace {

// One device with its room service and game server, all running on the engine's clock. The order
// of the members matters, since they are built in it and destroyed in reverse: the log comes
// before the hub and client that write to it, the hub before its client, and the books, the engine
// and `now` before the server made from them.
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
    // The chart, the popup and the cue list are later checked against this tier: its prize of 2500
    // and its cue.
    info.bet_index = 2;
    info.curBet.bet_amount = 500;
    info.curBet.prize_amount = 2500;
    info.aiMinId = bracket_test::kAiMin;
    info.aiMaxId = bracket_test::kAiMax;
    // The list needs an entry for the tier's cue, which is marked as bought at the end of a won
    // tournament.
    info.cue_List.resize(60);
    info.tournamentCue[2] = bracket_test::kTierCue;
    SceneObject& keep = engine.CreateObject("RoomManager");
    keep.Add<RoomManagerComponent>(client);
    // The bracket's room has to survive the loads between chart and match, so its manager must not
    // go away with a scene.
    engine.KeepAcrossScenes(keep);
    RegisterChartScene(engine);
    // The ports are changed after RegisterChartScene, which would otherwise put its own loadScene
    // back over the one below.
    ChartPorts& p = engine.Context<ChartPorts>();
    p.server = [this] { return &server; };
    // A fixed seed keeps the draws the same from run to run.
    p.seed = [] { return 7u; };
    // A wanted load is only noted down; the case decides when to carry it out.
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
  // Engine time in seconds. The hub and the client take their clock from here, so a tournament of
  // many minutes passes without real waiting.
  double Now() const { return static_cast<double>(engine.clock().micros()) / 1e6; }
  // Runs frames of 20 ms, about 15 for 0.3 s. After each, `now` is brought up to date before Pump,
  // so the server works at the time of the frame just run.
  void Frames(double seconds) {
    for (double t = 0; t < seconds; t += 0.02) {
      engine.Step(0.02f);
      now = Now();
      server.Pump();
    }
  }
  // The limit counts simulated seconds. The condition is tested before each frame and once more
  // after the last, so one that comes true at the very end still counts.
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
    // Takes one piece of the path per pass: "Chart/Block0/Slot0" needs three steps. The last piece
    // has no slash after it and moves `from` to the end, which stops the loop; a piece that is not
    // found ends it with null.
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
  // Goes on as soon as all eight seats are taken; the 60 s are only a ceiling.
  ASSERT_TRUE(d.Until([&] { return d.t().SeatsTaken() == 8; }, 60));
  d.Frames(0.1);
  EXPECT_FALSE(d.Find("LoadingBG")->activeFlag());
  EXPECT_EQ(d.t().pos, 0);
  EXPECT_EQ(d.TextOf("Chart/Block0/Slot0/Nickname"), "Vera");
  // Seats lie two to a block, so seat 5 is in Block2. A search from position 0 backwards finds
  // "Bot" only at the very start of the name.
  for (int s = 1; s < 8; ++s)
    EXPECT_EQ(d.TextOf("Chart/Block" + std::to_string(s / 2) + "/Slot" + std::to_string(s) + "/Nickname").rfind("Bot", 0), 0u) << "slot " << s << " is drawn";
  EXPECT_EQ(d.TextOf("Chart/PrizeText"), "Prize 2500");
  // A computer slot's avatar opens that computer's own profile, not the current opponent's.
  std::vector<std::pair<int32_t, bool>> opened;
  // Records what a press asks for instead of opening the window: the player's id and whether it is
  // a computer.
  d.engine.Context<ChartPorts>().openProfile = [&](int32_t id, bool ai) { opened.push_back({id, ai}); };
  d.Find("Chart/Block2/Slot5")->Get<Button>()->onClick.Invoke();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, d.t().userList[5]->user_id);
  EXPECT_TRUE(opened[0].second);
  // By now the entry fee has been taken from player 42 exactly once.
  EXPECT_EQ(d.books.fees[42], 1);

  // Eight players need three rounds: eight, four, then the final two.
  for (int stage = 0; stage < 3; ++stage) {
    // The other pairs are computer pairs, settled 90 to 129 s after the pairing.
    ASSERT_TRUE(d.Until([&] { return !d.loads.empty() && d.loads.back() == "Game0"; }, 150)) << "stage " << stage;
    // Emptied so that the next round waits for a new request and does not take this one for it.
    d.loads.clear();
    EXPECT_EQ(d.engine.Context<GlobalInfo>().game_type, static_cast<int32_t>(GameType::Tournament));
    EXPECT_EQ(d.engine.Context<Player>().player_type, PLAYER_TYPE::STANDALONE) << "a computer opponent";
    // The match: won after a minute, then back to the chart.
    d.engine.LoadScene("Game0");
    d.Frames(60);
    // No balls are played; the result is entered by hand, with 1 making the local player the
    // winner.
    d.t().SetWinner(1, d.engine.Context<GlobalInfo>());
    d.engine.LoadScene("ChartScene");
    d.Frames(0.1);
  }
  ASSERT_TRUE(d.Until([&] { return d.Find("WinnerUI")->activeFlag(); }, 30));
  d.Frames(0.5);
  EXPECT_EQ(d.TextOf("WinnerUI/ChampionView/Nickname"), "Vera");
  EXPECT_EQ(d.TextOf("WinnerUI/WinAmount"), "2500") << "the tier's prize";
  EXPECT_EQ(d.engine.Context<GlobalInfo>().tournamentWin, 1);
  // The champion gets the tier's cue as well as the prize, and it then counts as bought.
  EXPECT_EQ(d.engine.Context<GlobalInfo>().cue_List[bracket_test::kTierCue].purchase_mode, PURCHASE_MODE::BOUGHT);
  ASSERT_TRUE(d.Until([&] { return !d.loads.empty() && d.loads.back() == "MainLobby0"; }, 10)) << "then the lobby";
}

TEST(ChartScene, TheTiersCupAndCueAndEachPlayersLevelStarAreDrawnFromTheShippedAtlases) {
  ChartDevice d;
  // A relative folder: the test has to be run from a directory that holds it.
  d.engine.Context<AtlasFolder>().folder = "assets/atlases";
  d.Frames(0.3);
  d.t().LoadTournament();
  d.engine.LoadScene("ChartScene");
  ASSERT_TRUE(d.Until([&] { return d.t().SeatsTaken() == 8; }, 60));
  d.Frames(0.1);
  const UiPictures& pictures = d.engine.Context<UiPictures>();
  auto sprite = [&](const std::string& path) {
    SceneObject* o = d.Find(path);
    Image* i = o != nullptr ? o->Get<Image>() : nullptr;
    return i != nullptr ? i->sprite : "<none>";
  };
  // Tier 2: cup picture 4 and the Melbourne cue, with their pixels for the window.
  EXPECT_EQ(sprite("Chart/CupImage"), "DynamicAtlases/CupsAtlas1/CupsAtlas1_4");
  EXPECT_EQ(sprite("Chart/CueImage"), "DynamicAtlases/CuesAtlas/Melbourne");
  // A sprite name on an image draws nothing by itself; the pixels must be stored under the same
  // name.
  for (const char* name : {"DynamicAtlases/CupsAtlas1/CupsAtlas1_4", "DynamicAtlases/CuesAtlas/Melbourne"}) {
    const UiPictures::Entry* p = pictures.Find(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_GT(p->picture->width, 0) << name;
  }
  // Each slot shows the star of its level's band (Vera is level 3, band 0).
  struct Band { int32_t level; int band; };
  // The levels are picked at the edges of the bands: 5 and 6, 12 and 13, 88 and 89, 130 and 131.
  // Level 500 shows that the last band has no upper end within reach.
  const Band bands[] = {{1, 0}, {5, 0}, {6, 1}, {12, 1}, {13, 2}, {30, 4}, {88, 9}, {89, 10}, {130, 10}, {131, 11}, {500, 11}};
  ChartController* c = ChartController::instance(d.engine);
  ASSERT_NE(c, nullptr);
  for (const Band& b : bands) EXPECT_EQ(c->GetStarDependOnLevel(b.level), "LevelStar" + std::to_string(b.band)) << b.level;
  EXPECT_FALSE(c->GetStarDependOnLevel(0)) << "no star below level 1";
  EXPECT_EQ(sprite("Chart/Block0/Slot0/Star"), "DynamicAtlases/LevelStarsAtlas/LevelStar0");
  for (int s = 1; s < 8; ++s) {
    // The computer players' levels are not written down in this case, so the expected star is
    // worked out from the seat's own level. The controller gives the bare name, and the atlas path
    // goes in front of it.
    const int32_t level = d.t().userList[static_cast<size_t>(s)]->level;
    EXPECT_EQ(sprite("Chart/Block" + std::to_string(s / 2) + "/Slot" + std::to_string(s) + "/Star"),
              "DynamicAtlases/LevelStarsAtlas/" + *c->GetStarDependOnLevel(level))
        << "slot " << s;
  }
  EXPECT_NE(pictures.Find("DynamicAtlases/LevelStarsAtlas/LevelStar0"), nullptr);
  // Seat profiles carry rank 0: no crown in the bracket.
  EXPECT_FALSE(d.Find("Chart/Block0/Slot0/Crown")->activeFlag());
}

TEST(ChartScene, PottedBallsLightTheSlotsRowAndBadOnesAreDropped) {
  ChartDevice d;
  d.Frames(0.3);
  d.t().LoadTournament();
  d.engine.LoadScene("ChartScene");
  ASSERT_TRUE(d.Until([&] { return d.t().SeatsTaken() == 8; }, 60));
  BracketRoom* room = ChartController::instance(d.engine)->room();
  // Hands the bracket room a SetBalls call as if another device had sent it. The arguments are
  // seat, count and ball. `slot` only makes the calls below easier to read; the room takes the
  // seat from the arguments.
  auto balls = [&](int32_t slot, std::vector<room::RoomValue> args) {
    room::RemoteCall call;
    call.viewId = BracketRoom::kViewId;
    call.name = "SetBalls";
    call.args = std::move(args);
    room->OnCall(call);
    (void)slot;
  };
  // Writes the row as text: the sprite name of a lit ball or "-" for a dark one, each with a space
  // after it.
  auto lit = [&](const std::string& slot) {
    std::string out;
    for (int k = 0; k < 7; ++k) {
      SceneObject* b = d.Find("Chart/" + slot + "/Holes/Ball" + std::to_string(k));
      out += b != nullptr && b->activeFlag() ? b->Get<Image>()->sprite + " " : "- ";
    }
    return out;
  };
  EXPECT_EQ(lit("Block1/Slot2"), "- - - - - - - ");
  balls(2, {int32_t{2}, int32_t{0}, int32_t{3}});
  balls(2, {int32_t{2}, int32_t{1}, int32_t{12}});
  balls(2, {int32_t{2}, int32_t{2}, int32_t{8}});  // the 8 is never shown
  balls(2, {int32_t{2}, int32_t{3}, int32_t{1}});
  // The place follows from the ball, not from the order of potting. Balls 1 to 7 take place n - 1
  // and balls 9 to 15 take n - 9, so ball 3 is at place 2, ball 12 at place 3 and ball 1 at place
  // 0.
  EXPECT_EQ(lit("Block1/Slot2"), "ball_1 - ball_3 ball_12 - - - ");
  // Outside the bracket, outside the balls or of the wrong shape: logged and dropped.
  balls(15, {int32_t{15}, int32_t{0}, int32_t{3}});
  balls(-1, {int32_t{-1}, int32_t{0}, int32_t{3}});
  // Seat 3 itself is valid, so these four fail for other reasons: balls 16 and 0 lie outside 1 to
  // 15, then a count comes as text, and last the ball is missing.
  balls(3, {int32_t{3}, int32_t{0}, int32_t{16}});
  balls(3, {int32_t{3}, int32_t{0}, int32_t{0}});
  balls(3, {int32_t{3}, std::string("1"), int32_t{4}});
  balls(3, {int32_t{3}, int32_t{1}});
  EXPECT_EQ(lit("Block1/Slot3"), "- - - - - - - ");
  // A later stage's seat shows its balls too.
  balls(9, {int32_t{9}, int32_t{0}, int32_t{15}});
  // Ball 15 takes the last place, 15 - 9 = 6, although it is the first ball reported for this
  // seat.
  EXPECT_EQ(lit("Block4/Slot9"), "- - - - - - ball_15 ");
  // The row's button hides and shows it.
  ChartUser* view = ChartController::instance(d.engine)->SlotView(2);
  view->ShowHoles(false);
  EXPECT_FALSE(d.Find("Chart/Block1/Slot2/Holes")->activeFlag());
  view->ShowHoles(true);
  EXPECT_TRUE(d.Find("Chart/Block1/Slot2/Holes")->activeFlag());
}

TEST(ChartScene, ASlotsAvatarOpensThatPlayersProfileWindowOnTheChart) {
  ChartDevice d;
  d.Frames(0.3);
  d.t().LoadTournament();
  d.engine.LoadScene("ChartScene");
  ASSERT_TRUE(d.Until([&] { return d.t().SeatsTaken() == 8; }, 60));
  d.Frames(0.1);
  SceneObject* window = d.Find("ProfileWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeFlag());
  // Held by reference, so each check below sees what the latest press wrote.
  const ProfileOpenStatics& opened = d.engine.Context<ProfileOpenStatics>();
  // A computer slot: that computer's own server profile.
  d.Find("Chart/Block2/Slot5")->Get<Button>()->onClick.Invoke();
  EXPECT_TRUE(window->activeFlag());
  EXPECT_EQ(opened.id, d.t().userList[5]->user_id);
  EXPECT_TRUE(opened.isAI);
  OpenProfileInChartScene* opener = OpenProfileInChartScene::instance(d.engine);
  ASSERT_NE(opener, nullptr);
  opener->CloseProfile();
  EXPECT_FALSE(window->activeFlag());
  // The window draws the reply of the profile request.
  d.Find("Chart/Block0/Slot1")->Get<Button>()->onClick.Invoke();
  // The reply is made by hand and given to the window directly, so the drawing is tested without a
  // request being answered.
  UserManager::GetAIInfo reply(nullptr, d.t().userList[1]->user_id);
  reply.NickName = d.t().userList[1]->Nickname;
  reply.level = 17;
  window->Get<ProfileScene>()->GetAIInfo(reply);
  EXPECT_EQ(d.TextOf("ProfileWindow/NickName"), d.t().userList[1]->Nickname);
  EXPECT_EQ(d.TextOf("ProfileWindow/Level"), "17");
  opener->CloseProfile();
  // A person's slot: the id as it stands, not a computer.
  d.Find("Chart/Block0/Slot0")->Get<Button>()->onClick.Invoke();
  EXPECT_EQ(opened.id, 42);
  EXPECT_FALSE(opened.isAI);
  // Closed here because the next two presses are expected to leave the window hidden.
  opener->CloseProfile();
  // An empty slot opens nothing; practice mode opens nothing either.
  d.t().userList[13].reset();
  d.Find("Chart/Block6/Slot13")->Get<Button>()->onClick.Invoke();
  EXPECT_FALSE(window->activeFlag());
  // Seat 1 opened its window earlier in this case, so only practice mode can be what stops it now.
  d.engine.Context<SocialPorts>().practiceMode = [] { return true; };
  d.Find("Chart/Block0/Slot1")->Get<Button>()->onClick.Invoke();
  EXPECT_FALSE(window->activeFlag());
}

TEST(ChartScene, ALostRoomServiceShowsTryingForTenSecondsThenNotAvailable) {
  ChartDevice d;
  // No computer players to draw: the bracket stays open on the chart.
  d.engine.Context<GlobalInfo>().aiMaxId = d.engine.Context<GlobalInfo>().aiMinId;
  int lostFlags = 0;
  // A counter takes the place of the app's flag, since a flag could not show that it was raised
  // only once.
  d.engine.Context<ChartPorts>().connectionLost = [&] { ++lostFlags; };
  d.Frames(0.3);
  d.t().LoadTournament();
  d.engine.LoadScene("ChartScene");
  ASSERT_TRUE(d.Until([&] { return !d.Find("LoadingBG")->activeFlag(); }, 10));
  EXPECT_FALSE(d.Find("WaitToConnect")->activeFlag());
  d.hub.SetReachable(false);
  ASSERT_TRUE(d.Until([&] { return d.Find("WaitToConnect")->activeFlag(); }, 5)) << "the popup shows on the loss";
  EXPECT_TRUE(d.Find("WaitToConnect/Trying")->activeFlag());
  EXPECT_FALSE(d.Find("WaitToConnect/NotAvailable")->activeFlag());
  EXPECT_FALSE(d.Find("WaitToConnect/LostOk")->activeFlag());
  // 9.8 s stay short of the ten, and the 0.4 s further down go past them with room for the frame
  // or so that Until spent after the loss.
  d.Frames(9.8);
  EXPECT_TRUE(d.Find("WaitToConnect/Trying")->activeFlag()) << "still trying before 10 s";
  EXPECT_EQ(lostFlags, 0);
  d.Frames(0.4);
  EXPECT_FALSE(d.Find("WaitToConnect/Trying")->activeFlag());
  EXPECT_TRUE(d.Find("WaitToConnect/NotAvailable")->activeFlag());
  EXPECT_EQ(lostFlags, 1) << "the app's connection-lost flag is set once";
  EXPECT_TRUE(d.loads.empty()) << "the chart does not leave by itself";
  // This button shows only together with the not-available line, and pressing it is what asks for
  // the lobby.
  d.Find("WaitToConnect/LostOk")->Get<Button>()->onClick.Invoke();
  ASSERT_FALSE(d.loads.empty());
  EXPECT_EQ(d.loads.back(), "MainLobby0");
}

TEST(ChartScene, APottedBallInATournamentMatchIsCountedInTheBracketAndReportedToTheServer) {
  // This case runs the real match scene, so the engine is set up by hand, without a room service
  // or a chart on screen.
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  double now = 0;
  bracket_test::Books books;
  GlobalInfo& info = engine.Context<GlobalInfo>();
  bracket_test::ScriptedServer server(books, info, now);
  RegisterChartScene(engine);
  // With this port set, the potted balls go to the scripted server and not out as a network
  // message.
  engine.Context<ChartPorts>().server = [&server] { return &server; };
  RegisterMatchScene(engine, ShotSettings{});
  Tournament& t = engine.Context<Tournament>();
  // The id and the seats are filled in by hand after the bracket is loaded, as no room pairs the
  // players here.
  t.LoadTournament();
  t.t_id = 77;
  t.pos = 2;
  t.opponentPos = 3;
  t.ballNum = t.opponentBallNum = 5;  // the last match's
  info.game_type = static_cast<int32_t>(GameType::Tournament);
  ASSERT_TRUE(engine.LoadScene("Game0"));
  engine.Step(0.02f);
  // A count is raised before it is sent. Starting from -1, the first ball of a match goes out with
  // count 0.
  EXPECT_EQ(t.ballNum, -1) << "the rack starts the counts again";
  EXPECT_EQ(t.opponentBallNum, -1);
  MatchHud& hud = *engine.Context<ShotInstances>().hud;
  Player& player = engine.Context<Player>();
  // The rules' report after a shot, read through the match screen as the rules read it.
  struct Report : BallStatusTarget {
    // IsTournament and IsPlayer read the shared state directly; everything else goes through the
    // match screen's view, so the path from there to the bracket is tested too.
    Report(const Player& p, const GlobalInfo& i, RulesView& v) : player(p), info(i), view(v) {}
    void SetBallOut(int n) override { view.SetBallOut(n); }
    bool IsTournament() const override { return info.IsTournament(); }
    bool IsMatch() const override { return view.IsMatch(); }
    int pos() const override { return view.pos(); }
    int opponentPos() const override { return view.opponentPos(); }
    bool IsPlayer() const override { return player.IsPlayer(); }
    int& ballNum() override { return view.ballNum(); }
    int& opponentBallNum() override { return view.opponentBallNum(); }
    void SetTournamentBall(int p, int count, int ball) override { view.SetTournamentBall(p, count, ball); }
    const Player& player;
    const GlobalInfo& info;
    RulesView& view;
  };
  // Each shot gets a new physics table that holds only the balls listed. A count that carries on
  // from one shot to the next must therefore come from the bracket.
  auto shot = [&](PLAYER_TYPE shooter, std::vector<int> potted) {
    PhysicsContext table(TableSetup::EightBall());
    for (int ball : potted) table.events.CountBallOut(ball, 0, Frame(16), false, false);
    // Set before the report is made, because the type of the shooter decides which side the balls
    // count for.
    player.player_type = shooter;
    Report report(player, info, hud);
    table.events.UpLoadBallStatus(report, false, false);
  };
  using Ball = BracketServer::Ball;
  shot(PLAYER_TYPE::STANDALONE, {3, 5});
  // Each entry reads seat, count, ball: seat 2 potted ball 3 with count 0 and ball 5 with count 1,
  // which leaves ballNum at 1.
  EXPECT_EQ(books.balls[77], (std::vector<Ball>{{2, 0, 3}, {2, 1, 5}})) << "the local player's slot and count";
  EXPECT_EQ(t.ballNum, 1);
  shot(PLAYER_TYPE::AI, {11});
  EXPECT_EQ(books.balls[77].back(), (Ball{3, 0, 11})) << "the computer's balls count for the opponent's slot";
  // The opponent's count runs separately: one ball takes it from -1 to 0, whatever the local
  // player has potted.
  EXPECT_EQ(t.opponentBallNum, 0);
  // In a pair of people only the lower slot reports, for both sides.
  t.IsMatch = true;
  // The seats are swapped, so this device now holds the higher one, 3, and has to leave the
  // reporting to seat 2.
  t.pos = 3;
  t.opponentPos = 2;
  const size_t before = books.balls[77].size();
  shot(PLAYER_TYPE::MASTER, {4});
  EXPECT_EQ(books.balls[77].size(), before);
  // Outside a tournament nothing is counted or sent.
  t.IsMatch = false;
  info.game_type = static_cast<int32_t>(GameType::Player1Vs1);
  shot(PLAYER_TYPE::MASTER, {6});
  EXPECT_EQ(books.balls[77].size(), before);
  // Still the 1 left by the first shot: neither the silent seat's shot nor this one has moved it.
  EXPECT_EQ(t.ballNum, 1);
}

TEST(ChartScene, TheChampionPopupShowsTheTiersPrizeAndThePrizeLabelFollowsTheLanguage) {
  GlobalInfo info;
  info.curBet.bet_amount = 250000;
  info.curBet.prize_amount = 1000000;
  // Five fees would come to 1250000, so the two ways of working out the prize give different texts
  // here.
  EXPECT_EQ(ChartWinnerUI::WinAmountText(info), "1000000") << "tier 8 pays its listed prize, not five fees";
  EXPECT_EQ(ChartUI::PrizeLabel("Prize", 1000, false), "Prize 1000");
  // With the last argument true the amount goes before the word, for a language written from right
  // to left.
  EXPECT_EQ(ChartUI::PrizeLabel("\u062c\u0627\u0626\u0632\u0629", 1000, true), "1000 \u062c\u0627\u0626\u0632\u0629");
}

TEST(ChartScene, WithoutARoomServiceTheStartFailedPopupShows) {
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  // No RoomManagerComponent is added in this case, and that is what makes the start fail.
  RegisterChartScene(engine);
  engine.Context<Tournament>().LoadTournament();
  engine.LoadScene("ChartScene");
  engine.Step(0.02f);
  engine.Step(0.02f);
  SceneObject* root = engine.Find("ChartScene");
  ASSERT_NE(root, nullptr);
  // Stops the case if the popup was not built, since the next line reads through the pointer.
  ASSERT_NE(root->FindChild("StartFailed"), nullptr);
  EXPECT_TRUE(root->FindChild("StartFailed")->activeFlag());
}

}  // namespace
}  // namespace pool

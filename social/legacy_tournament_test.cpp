// The older tournament screens, built in a test scene as their scenes would
// hold them: the tier picker's fees and buttons, the slot view's blank look,
// spin, ball row and profile window, a computer pair played out ball by ball,
// a decided pair, the champion view and the final's effects, and the back
// button's forfeit.
#include "social/legacy_tournament.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "rules/data/bet.h"
#include "server/global_info.h"
#include "social/avatar_pictures.h"
#include "social/tournament.h"

namespace pool {
namespace {

// The frame length of every step, 20 ms; the waiting times in the tests are turned into whole
// frames of it.
constexpr float kDt = 0.02f;

// The fixture: an engine with tier 2 chosen and ports that record their calls. The port lambdas
// capture `this`, so a Screens must stay where it was built; each test keeps it as a local.
struct Screens {
  Screens() {
    engine.log().SetSink([](LogLevel, const std::string&) {});
    LoadTournamentBets(info().tBet_List);
    info().myProfile.user_id = 42;
    info().bet_index = 2;
    // Index 1 is tier 2, matching bet_index. The prize of 2500, the "TCue2" picture and the
    // "Tournament_2" room expected below come from this choice.
    info().curBet = info().tBet_List[1];
    t().LoadTournament();
    LegacyTournamentPorts& p = engine.Context<LegacyTournamentPorts>();
    p.loadScene = [this](const std::string& s) { loads.push_back(s); };
    p.joinOrCreate = [this](const std::string& room, int players) { joins.push_back(room + "/" + std::to_string(players)); };
    p.sendBalls = [this](int32_t slot, int32_t count, int32_t ball) { balls.push_back({slot, count, ball}); };
    p.sendWinner = [this](int32_t slot, int32_t winning) { sent.push_back({slot, winning}); };
    p.reportWinner = [this](int32_t slot, int32_t winning) { reported.push_back({slot, winning}); };
    // Moves the clock to 0.02 s before a test adds its components; the simulated pair's elapsed
    // time below counts on it.
    engine.Step(kDt);
  }
  GlobalInfo& info() { return engine.Context<GlobalInfo>(); }
  Tournament& t() { return engine.Context<Tournament>(); }
  void Step(double seconds) {
    // Rounded to the nearest whole frame: 0.1 s runs 5 frames, 1.6 s runs 80, and Step(kDt)
    // exactly one.
    for (long n = std::lround(seconds / kDt); n > 0; --n) engine.Step(kDt);
  }
  // Builds a fully wired slot view but neither blanks nor fills it; a test calls SetBlankInfo or
  // SetInfo itself. With no parent given, the slot is created on its own.
  TournamentUserUI& Slot(int32_t id, SceneObject* parent = nullptr) {
    SceneObject& o = engine.CreateObject("User" + std::to_string(id), parent);
    TournamentUserUI& u = o.Add<TournamentUserUI>();
    u.id = id;
    u.avatar = &engine.CreateObject("Avatar", &o).Add<Image>();
    u.frame = &o.Add<FadeGroup>();
    u.nickName = &engine.CreateObject("Name", &o).Add<Text>();
    u.level = &engine.CreateObject("Level", &o).Add<Text>();
    u.ballParent = &engine.CreateObject("Balls", &o);
    u.ballTemplate = &ballTemplate;
    u.profileWindow = &window;
    u.mobileProfileWindow = &mobileWindow;
    return u;
  }
  // A negative id makes a computer player. The fixed avatar "5" is what the champion view's
  // picture is checked against.
  static std::shared_ptr<Profile> Player(int32_t id, const std::string& name, int32_t level) {
    auto p = std::make_shared<Profile>();
    p->user_id = id;
    p->Nickname = name;
    p->level = level;
    p->avatar = "5";
    return p;
  }

  // Declared ahead of the three templates, because members are initialised in this order and each
  // template is created from the engine.
  Engine engine;
  SceneObject& ballTemplate = engine.CreateTemplate("ball");
  SceneObject& window = engine.CreateTemplate("Prefabs/ProfileWindow");
  SceneObject& mobileWindow = engine.CreateTemplate("Mobile/ProfileWindow");
  std::vector<std::string> loads, joins;
  std::vector<std::array<int32_t, 3>> balls;
  std::vector<std::pair<int32_t, int32_t>> sent, reported;
};

TEST(LegacyTournament, TheTierPickerStartsOnTierOneShowsEveryFeeAndLeadsToTheChartOrTheLobby) {
  Screens s;
  // Any tier but 1 would do: it shows that the picker itself resets the choice.
  s.info().bet_index = 5;
  // Rebuilds the nesting the picker looks up by name: button, then background, then label. A wrong
  // name at any level would leave the label empty.
  for (int k = 1; k <= 8; ++k) {
    SceneObject& button = s.engine.CreateObject("Bet" + std::to_string(k) + "_Button");
    SceneObject& bg = s.engine.CreateObject("BetBG_Button", &button);
    s.engine.CreateObject("Bet_Amount", &bg).Add<Text>();
  }
  TournamentLobby& lobby = s.engine.CreateObject("TournamentLobby").Add<TournamentLobby>();
  // One frame is enough, since the picker does its work in OnFirstFrame.
  s.Step(kDt);
  EXPECT_EQ(s.info().bet_index, 1);
  EXPECT_EQ(s.info().curBet.bet_amount, 200);
  // These are the loaded bet table's own fees, so a change to that table has to be repeated here.
  const char* fees[] = {"200", "500", "2000", "5000", "10000", "50000", "100000", "250000"};
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(s.engine.Find("Bet" + std::to_string(k) + "_Button")->FindChild("BetBG_Button")->FindChild("Bet_Amount")->Get<Text>()->text,
              fees[k - 1]);
  lobby.PlayButton();
  lobby.ReturnToMainLobby();
  EXPECT_EQ(s.loads, (std::vector<std::string>{"TournamentChart", "MainLobby"}));
}

TEST(LegacyTournament, ABlankQuarterFinalSlotSpinsUntilItsPlayerArrivesAndTheBallRowIsMadeFromTheTemplate) {
  Screens s;
  // Added before the first frame makes the copies, so finding "Face" under a ball proves it came
  // from this template.
  s.engine.CreateObject("Face", &s.ballTemplate).Add<Image>();
  // Slot 3 is one of the eight quarter-final seats and slot 9 lies beyond them, so only the first
  // may spin.
  TournamentUserUI& seat = s.Slot(3);
  TournamentUserUI& semi = s.Slot(9);
  seat.SetBlankInfo();
  semi.SetBlankInfo();
  s.Step(kDt);
  EXPECT_EQ(seat.level->text, "x");
  EXPECT_EQ(seat.nickName->text, "");
  EXPECT_EQ(seat.avatar->sprite, "DynamicAtlases/AvatarsAtlas/0");
  ASSERT_EQ(seat.balls.size(), 7u);
  for (SceneObject* b : seat.balls) {
    EXPECT_FALSE(b->activeFlag()) << "hidden until used";
    EXPECT_EQ(b->parent(), seat.ballParent);
    EXPECT_NE(b->FindChild("Face"), nullptr) << "a copy of the template";
  }
  // The frame above has already turned the avatar; starting again from 0 leaves just the next 0.1
  // s to measure.
  seat.avatar->object().transform().SetLocalEulerAngles({0, 0, 0});
  s.Step(0.1);
  // Five frames of 14 degrees make 70.
  EXPECT_NEAR(std::fabs(seat.avatar->object().transform().localEulerAngles().y), 70, 1) << "700 degrees a second";
  EXPECT_NEAR(semi.avatar->object().transform().localEulerAngles().y, 0, 1e-3) << "only quarter-final seats spin";
  seat.SetInfo(*Screens::Player(7, "Ann", 12));
  // Waiting again catches both mistakes: an avatar left at its old angle and one that goes on
  // turning.
  s.Step(0.1);
  EXPECT_NEAR(seat.avatar->object().transform().localEulerAngles().y, 0, 1e-3) << "upright once filled";
  EXPECT_EQ(seat.nickName->text, "Ann");
  EXPECT_EQ(seat.level->text, "12");
  seat.ShowBalls(false);
  EXPECT_FALSE(seat.ballParent->activeFlag());
  seat.ShowBalls(true);
  EXPECT_TRUE(seat.ballParent->activeFlag());
}

TEST(LegacyTournament, AnAvatarOpensTheProfileWindowOfItsPlayer) {
  Screens s;
  // Slot 5 is what the computer player's case turns into -5.
  TournamentUserUI& u = s.Slot(5);
  // A reference into the engine's context, so it shows what each later click writes.
  const ProfileOpenStatics& opened = s.engine.Context<ProfileOpenStatics>();
  u.SetBlankInfo();
  u.OnClickAvatar();
  EXPECT_EQ(s.engine.Find("ProfileWindow"), nullptr) << "not for an empty slot";
  struct Case {
    const char* what;
    int32_t userId;
    bool mobile;
    int32_t shown;
  };
  const Case cases[] = {
      {"the local player is the own profile", 42, false, 0},
      {"a made-up computer player is minus its slot", -120, true, -5},
      {"another person by the user id", 311, false, 311},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The click reads both places: the slot list to recognise the local player, and the view's own
    // user_id for the other cases. They have to hold the same player.
    s.t().userList[5] = Screens::Player(c.userId, "P", 3);
    u.SetInfo(*s.t().userList[5]);
    u.mobileLayout = c.mobile;
    u.OnClickAvatar();
    EXPECT_EQ(opened.id, c.shown);
    // The copy is renamed to "ProfileWindow" in either layout, so one lookup serves the desktop
    // and the mobile case.
    SceneObject* w = s.engine.Find("ProfileWindow");
    ASSERT_NE(w, nullptr);
    // Without this the next case could find the old window and pass although none was opened.
    s.engine.Remove(*w);
    s.Step(kDt);
  }
}

TEST(LegacyTournament, AComputerPairIsPlayedOutBallByBallWithTheElapsedTurnsAtOnce) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // The four times cover the clamp and the catch-up: 0 and 4 s give no elapsed balls, 20 s gives
    // 5, and 500 s gives 165, more than a pair can pot, so the whole plan lands at time 0.
    for (double elapsed : {0.0, 4.0, 20.0, 500.0}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(elapsed) + " s elapsed");
      std::mt19937 random(seed);
      const SimulatedPair plan = SimulatePair(2, elapsed, random);
      std::array<std::vector<int32_t>, 2> seen;
      // The same formula as in SimulatePair; a change to the pace there has to be made here too.
      const int caughtUp = std::max(0, static_cast<int>(std::floor((elapsed - 5) / 3)));
      double last = 0;
      int32_t lastSlot = -1;
      int run = 0;
      for (size_t i = 0; i < plan.balls.size(); ++i) {
        const SimulatedBall& b = plan.balls[i];
        ASSERT_TRUE(b.slot == 4 || b.slot == 5);
        // Pair 2 owns slots 4 and 5, so subtracting 4 picks the side.
        auto& mine = seen[static_cast<size_t>(b.slot - 4)];
        mine.push_back(b.ball);
        EXPECT_EQ(b.count, static_cast<int32_t>(mine.size())) << "counted from 1";
        if (b.slot == 4) EXPECT_TRUE(b.ball >= 1 && b.ball <= 7);
        else EXPECT_TRUE(b.ball >= 9 && b.ball <= 15);
        // Measured from the previous ball of either side, because both sides share one clock.
        const double gap = b.at - last;
        if (static_cast<int>(i) < caughtUp) EXPECT_EQ(b.at, 0) << "an elapsed turn comes at once";
        else EXPECT_TRUE(gap >= 2.5 && gap <= 4.0) << gap;
        last = b.at;
        // Sides alternate after each turn, so balls in a row from one slot make up exactly one
        // turn.
        run = b.slot == lastSlot ? run + 1 : 1;
        EXPECT_LE(run, 4) << "a turn pots at most four";
        lastSlot = b.slot;
      }
      EXPECT_TRUE(seen[0].size() == 7 || seen[1].size() == 7) << "until one side has potted its seven";
      // Together with the check above, one side has exactly seven and the other no more.
      EXPECT_LE(std::max(seen[0].size(), seen[1].size()), 7u);
      for (auto& g : seen) {
        std::sort(g.begin(), g.end());
        // After sorting, equal balls would be neighbours, so finding no such pair means no
        // repeats.
        EXPECT_EQ(std::adjacent_find(g.begin(), g.end()), g.end()) << "each ball once";
      }
      EXPECT_TRUE(plan.winning == 4 || plan.winning == 5);
      // The result falls together with the last ball, which is time 0 when everything was caught
      // up.
      EXPECT_EQ(plan.resultAt, last);
    }
  }
}

TEST(LegacyTournament, ThePanelSendsTheSimulatedBallsAndOneResultOnlyForAnUndecidedComputerPair) {
  Screens s;
  SceneObject& o = s.engine.CreateObject("Panel1");
  TournamentPanelUI& panel = o.Add<TournamentPanelUI>();
  panel.id = 1;
  // A fixed seed lets the test work out the same plan again further down.
  panel.seed = 9;
  // A person in the pair, or a decided pair: nothing is simulated.
  s.t().userList[2] = Screens::Player(-90, "Bot A", 4);
  s.t().userList[3] = Screens::Player(55, "Bea", 6);
  panel.RandomBalls();
  EXPECT_FALSE(panel.simulating());
  s.t().userList[3] = Screens::Player(-120, "Bot B", 8);
  // Both players are computers now, so only the recorded winner can hold the simulation back.
  s.t().winner[1] = 2;
  panel.RandomBalls();
  EXPECT_FALSE(panel.simulating());
  s.t().winner[1] = -1;
  // With the stage paired at 0, the elapsed time is simply the engine's clock, 0.02 s after the
  // fixture's one frame.
  s.t().roomTime = 0;
  panel.RandomBalls();
  panel.RandomBalls();  // one simulation at a time
  EXPECT_TRUE(panel.simulating());
  s.Step(kDt);
  EXPECT_TRUE(s.balls.empty()) << "the first ball takes 2.5 s at least";
  // The limit is 200 s of frames and only guards against a hang: the longest plan is 13 balls at 4
  // s each, 52 s.
  for (int i = 0; i < 200 * 50 && panel.simulating(); ++i) s.engine.Step(kDt);
  ASSERT_FALSE(panel.simulating());
  std::mt19937 same(9);
  // Same seed, pair and elapsed time as the panel used, hence the same balls in the same order and
  // the same winner.
  const SimulatedPair plan = SimulatePair(1, 0.02, same);
  ASSERT_EQ(s.balls.size(), plan.balls.size());
  for (size_t i = 0; i < plan.balls.size(); ++i)
    EXPECT_EQ(s.balls[i], (std::array<int32_t, 3>{plan.balls[i].slot, plan.balls[i].count, plan.balls[i].ball}));
  ASSERT_EQ(s.sent.size(), 1u);
  // Pair 1 reports into slot 1 + 8 = 9.
  EXPECT_EQ(s.sent[0], std::make_pair(9, plan.winning));
}

TEST(LegacyTournament, ADecidedPairShowsItsWinnerDimsTheLoserAndHidesTheBallRows) {
  Screens s;
  SceneObject& o = s.engine.CreateObject("Panel0");
  TournamentPanelUI& panel = o.Add<TournamentPanelUI>();
  panel.id = 0;
  panel.winnerText = &s.engine.CreateObject("WinnerText", &o);
  // Hidden first, so that ShowResult has something to change.
  panel.winnerText->SetActive(false);
  panel.user = {&s.Slot(0, &o), &s.Slot(1, &o)};
  // Slot 1 wins, so slot 0 is the one to dim. No frame is stepped, as ShowResult acts at once.
  panel.ShowResult(1);
  EXPECT_TRUE(panel.winnerText->activeFlag());
  EXPECT_FLOAT_EQ(panel.user[0]->frame->alpha, 0.5f);
  // The winner's frame keeps its full starting alpha.
  EXPECT_FLOAT_EQ(panel.user[1]->frame->alpha, 1.0f);
  EXPECT_FALSE(panel.user[0]->ballParent->activeFlag());
  EXPECT_FALSE(panel.user[1]->ballParent->activeFlag());
}

TEST(LegacyTournament, TheChampionViewShowsTheChampionTheTiersPrizeAndCue) {
  Screens s;
  // Placed in the champion's slot before the step, because the view reads it once, on its first
  // frame.
  s.t().userList[14] = Screens::Player(-130, "Bot C", 21);
  SceneObject& o = s.engine.CreateObject("Winner");
  TournamentWinnerUI& w = o.Add<TournamentWinnerUI>();
  w.avatar = &s.engine.CreateObject("Avatar", &o).Add<Image>();
  w.cue = &s.engine.CreateObject("Cue", &o).Add<Image>();
  w.name = &s.engine.CreateObject("Name", &o).Add<Text>();
  w.level = &s.engine.CreateObject("Level", &o).Add<Text>();
  w.coinValue = &s.engine.CreateObject("CoinValue", &o).Add<Text>();
  s.Step(kDt);
  EXPECT_EQ(w.name->text, "Bot C");
  EXPECT_EQ(w.level->text, "21");
  EXPECT_EQ(w.coinValue->text, "2500");
  EXPECT_EQ(w.cue->sprite, "Materials/Tournament cues/TCue2");
  EXPECT_EQ(w.avatar->sprite, "DynamicAtlases/AvatarsAtlas/5");
}

TEST(LegacyTournament, TheChartScreenStartsItsVisitRunsTheFinalsEffectsAndItsBackButtonForfeits) {
  Screens s;
  // Values that Init must clear; left at their defaults, the checks below could pass without it.
  s.t().IsMatch = true;
  s.t().cn = 4;
  SceneObject& o = s.engine.CreateObject("TournamentChartUI");
  TournamentChartUI& ui = o.Add<TournamentChartUI>();
  // All five start hidden, so each one seen active later was switched on by ShowFinal or its
  // routine.
  for (SceneObject** e : {&ui.winnerUI, &ui.coinEffect, &ui.fireWork, &ui.coinDropEffect, &ui.backtoMainBtn}) {
    *e = &s.engine.CreateObject("Effect", &o);
    (*e)->SetActive(false);
  }
  SceneObject& cup = s.engine.CreateObject("Cup", &o);
  SceneObject& bg = s.engine.CreateObject("Cup_Background", &cup);
  ui.prizeImage = &s.engine.CreateObject("Prize", &bg).Add<Image>();
  ui.cueImage = &s.engine.CreateObject("Cue", &bg).Add<Image>();
  ui.cupImage = &s.engine.CreateObject("CupImage", &bg).Add<Image>();
  s.Step(kDt);
  EXPECT_EQ(TournamentChartUI::instance(s.engine), &ui);
  EXPECT_EQ(ui.prizeImage->sprite, "Materials/Prizes/PrizeCoin2500");
  EXPECT_EQ(ui.cueImage->sprite, "Materials/Tournament cues/TCue2");
  EXPECT_EQ(ui.cupImage->sprite, "Materials/Tournament cups/TCupImage2");
  EXPECT_EQ(s.t().cn, -1);
  EXPECT_FALSE(s.t().IsMatch);
  EXPECT_EQ(s.info().game_type, static_cast<int32_t>(GameType::TournamentChart));
  // The port records "room/players": the tier's shared room with eight seats.
  EXPECT_EQ(s.joins, (std::vector<std::string>{"Tournament_2/8"}));

  ui.ShowFinal();
  EXPECT_TRUE(ui.winnerUI->activeFlag());
  EXPECT_TRUE(ui.coinEffect->activeFlag());
  EXPECT_TRUE(ui.fireWork->activeFlag());
  EXPECT_FALSE(ui.coinDropEffect->activeFlag());
  // The three steps end at 1.6, 3.1 and 4.3 s, each 0.1 s past a change at 1.5, 3.0 and 4.2 s, so
  // rounding to frames cannot tip a check.
  s.Step(1.6);
  EXPECT_TRUE(ui.coinDropEffect->activeFlag()) << "the coins drop after 1.5 s";
  EXPECT_TRUE(ui.fireWork->activeFlag());
  s.Step(1.5);
  EXPECT_FALSE(ui.fireWork->activeFlag()) << "the fireworks stop 1.5 s later";
  EXPECT_TRUE(ui.coinDropEffect->activeFlag());
  EXPECT_FALSE(ui.backtoMainBtn->activeFlag());
  s.Step(1.2);
  EXPECT_FALSE(ui.coinDropEffect->activeFlag()) << "and the coins 1.2 s after that";
  EXPECT_TRUE(ui.backtoMainBtn->activeFlag());

  ui.OnWinner();
  EXPECT_EQ(s.loads.back(), "MainLobby");
  // A player still in gives the pair to the partner; an eliminated one just leaves.
  s.t().pos = 10;
  // Positions 8 and 9 differ, so this player still counts as in. From position 10 the partner is
  // 11, whose next slot is 13.
  s.t().opponentPos = 8;
  s.t().winPos = 9;
  ui.BacktoLobby();
  EXPECT_EQ(s.reported, (std::vector<std::pair<int32_t, int32_t>>{{13, 11}}));
  // The server report and the room call must name the same slot and winner.
  EXPECT_EQ(s.sent, s.reported);
  EXPECT_EQ(s.loads.back(), "MainLobby");
  // The forfeit moved opponentPos to 11; making it equal to winPos again puts the player out.
  s.t().opponentPos = s.t().winPos;
  ui.BacktoLobby();
  EXPECT_EQ(s.reported.size(), 1u);
  // One load from OnWinner and one from each BacktoLobby: leaving reaches the lobby even with
  // nothing to forfeit.
  EXPECT_EQ(s.loads.size(), 3u);
}

TEST(LegacyTournament, ALaterVisitJoinsTheStageRoom) {
  Screens s;
  // Any value but 0 selects the stage room. It is set before the step because the join happens on
  // the chart's first frame.
  s.t().TournamentMatch = 1;
  s.t().t_id = 55;
  // The chart's pictures are left null here; it skips them and still joins.
  s.engine.CreateObject("TournamentChartUI").Add<TournamentChartUI>();
  s.Step(kDt);
  EXPECT_EQ(s.joins, (std::vector<std::string>{"Tournament55/8"}));
}

}  // namespace
}  // namespace pool

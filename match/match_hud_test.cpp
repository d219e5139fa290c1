// The match HUD's share of a running match in the real scene: the pocket
// call and its markers, the group announcement filling the ball rows, and the
// idle hint the turn clock lights.

#include "match/match_hud.h"

#include <gtest/gtest.h>

#include "match/match_table.h"
#include "physics/table_geometry.h"
#include "rules/player.h"

namespace pool {
namespace {

// Drives the match HUD through its own calls and simulated touches, then checks what that leaves
// on the HUD, the cue controller and the ball rows. The cases up to nine-ball build a Scene, which
// registers the match, loads it and steps the engine by kDt, so the values read come from the
// wired-up scene. The last two cases build a MatchHud on a bare CueController and call it
// directly, with no engine clock. Each table row gets a fresh scene or HUD, so no row depends on
// the one before.
constexpr float kDt = 0.02f;

struct Scene {
  explicit Scene(bool nineBall = false) {
    ShotSettings settings;
    settings.setup = nineBall ? TableSetup::NineBall() : TableSetup::EightBall();
    RegisterMatchScene(engine, settings);
    // EXPECT rather than ASSERT: a fatal gtest assertion returns from its function, which a
    // constructor does not allow.
    EXPECT_TRUE(engine.LoadScene("Game0"));
    engine.Step(kDt);
  }
  MatchHud& hud() { return *engine.Context<ShotInstances>().hud; }
  CueController& cue() { return *engine.Context<ShotInstances>().cueController; }
  TouchState& pointer() { return engine.Context<TouchState>(); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }
  // Press and release each get a step of their own, so the scene runs one frame with the pointer
  // down and one with it up.
  void Tap(Vec3 world) {
    pointer().Press(world);
    Step();
    pointer().Release();
    Step();
  }
  int Lit() {
    int n = 0;
    for (bool on : engine.Context<ShotInstances>().hud->pocketMarkers) n += on;
    return n;
  }

  Engine engine;
};

TEST(MatchHud, ACallPromptLightsEveryMarkerFreezesAimingAndAsksInTheBottomBar) {
  Scene s;
  // -1 stands for no pocket chosen yet: the call is still open, so all six markers light and the
  // cue is blocked.
  s.hud().ShowBlink(true, -1);
  EXPECT_EQ(s.Lit(), 6);
  EXPECT_TRUE(s.hud().PocketPromptWaiting());
  EXPECT_FALSE(s.cue().canUpdate);
  EXPECT_EQ(s.hud().bottomMessage, MatchHud::kCallPocketText);

  // With the call made, only the marker of the chosen pocket stays lit and aiming is free again.
  s.hud().ShowBlink(false, 4);
  EXPECT_EQ(s.Lit(), 1);
  EXPECT_TRUE(s.hud().pocketMarkers[4]);
  EXPECT_FALSE(s.hud().PocketPromptWaiting());
  EXPECT_TRUE(s.cue().canUpdate);
  // The bar slides out over time, so its hidden state is checked only after the slide. The cast
  // drops a fraction of a step, which the extra step makes up for.
  s.Step(static_cast<int>(HandleBottomMessage::kSlideSeconds / kDt) + 1);
  EXPECT_FALSE(s.hud().mBottomMessage.shown()) << "the call's prompt goes with it";
  EXPECT_EQ(s.hud().mBottomMessage.y, HandleBottomMessage::kHiddenY);

  s.hud().ShowBlink(false, -1);
  EXPECT_EQ(s.Lit(), 0);
}

TEST(MatchHud, ATapWithinReachOfALitMarkerCallsThatPocketAndNothingElseDoes) {
  // The offset is the distance of the tap from the marker. 0.9 and 1.2 bracket the reach from both
  // sides, while 0.5 is well inside it, so in the last row only the computer's turn can explain
  // the refusal.
  struct Case {
    const char* what;
    float offset;
    bool computerToMove;
    bool called;
  } cases[] = {
      {"0.9 from the marker", 0.9f, false, true},
      {"1.2 from every marker", 1.2f, false, false},
      {"the computer's turn", 0.5f, true, false},
  };
  // The checks below expect this hole to be pocket 2, both as the id the HUD returns and as the
  // index of its marker.
  const Hole* hole = Holes::GetHole(0, 2);
  ASSERT_NE(hole, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    if (c.computerToMove) s.engine.Context<Player>().player_type = PLAYER_TYPE::AI;
    s.hud().ShowBlink(true, -1);
    // Towards the table centre, so no other pocket is near.
    const Vec3 toCentre = Maths::vec_unit(Vec3(-hole->pos.x, 0, -hole->pos.z));
    // The direction has unit length, so the tap lands exactly the row's offset away from the hole.
    s.Tap(hole->pos + toCentre * c.offset);
    if (c.called) {
      EXPECT_EQ(s.hud().pocketId(), 2);
      EXPECT_EQ(s.Lit(), 1);
      EXPECT_TRUE(s.hud().pocketMarkers[2]);
    } else {
      EXPECT_EQ(s.hud().pocketId(), -1);
      EXPECT_TRUE(s.hud().PocketPromptWaiting()) << "the prompt stays and the stroke stays blocked";
    }
  }
}

TEST(MatchHud, TheGroupAnnouncementFillsTheRowsAndMarksThePlayersBallsForTheIdleHint) {
  // One ball of each group stands for the whole: 3 is a solid and 11 a stripe, so the two swap
  // places between the rows.
  struct Case {
    bool solids;
    const char* message;
    const char* group;
    int mine, theirs;
  } cases[] = {{true, "You are on solids!", "Solid", 3, 11}, {false, "You are on stripes!", "Stripe", 11, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Scene s;
    s.hud().isFirstShot = false;  // the groups come after the break
    // The group is handed over first, then announced; the message, group name and rows are checked
    // after both calls.
    s.hud().SetIsFullBall(c.solids);
    s.hud().SetFullBall();
    EXPECT_EQ(s.hud().centreMessage, c.message);
    EXPECT_EQ(s.hud().myballType, c.group);
    EXPECT_TRUE(s.cue().ballSelected);
    // Seven balls make a group; the 8 belongs to neither.
    EXPECT_EQ(s.hud().rows.PlayerBallId.size(), 7u);
    EXPECT_EQ(s.hud().rows.copies[static_cast<size_t>(c.mine)].row, HudBallRows::Slot::kPlayer);
    EXPECT_EQ(s.hud().rows.copies[static_cast<size_t>(c.theirs)].row, HudBallRows::Slot::kOpponent);
    // The flag is text: "True" for the player's balls and an empty string, not "False", for the
    // opponent's.
    EXPECT_EQ(s.hud().rows.isForPlayer[static_cast<size_t>(c.mine)], "True");
    EXPECT_TRUE(s.hud().rows.isForPlayer[static_cast<size_t>(c.theirs)].empty());

    // A potted ball has to leave both records: its copy is parked and its id goes from the list, 7
    // down to 6.
    s.hud().SetBallOut(c.mine);
    EXPECT_EQ(s.hud().rows.copies[static_cast<size_t>(c.mine)].row, HudBallRows::Slot::kParked);
    EXPECT_EQ(s.hud().rows.PlayerBallId.size(), 6u);
  }
}

TEST(MatchHud, TheIdleHintLightsOnceBetween27And25SecondsAndAPressPutsItOut) {
  Scene s;
  s.hud().SetIsFullBall(true);
  s.hud().SetFullBall();
  // Setting the clock by hand saves playing through the start of the turn.
  s.cue().clock_left = 27.3f;
  s.Step(5);  // 27.2 .. 27.3: not yet
  EXPECT_FALSE(s.hud().IdleHintOn(1));
  // Twelve more steps take 0.24 s off about 27.2, which ends near 26.96, just below the 27 second
  // mark.
  s.Step(12);
  EXPECT_TRUE(s.hud().IdleHintOn(1));
  EXPECT_FALSE(s.hud().IdleHintOn(9)) << "only the player's own group";

  s.pointer().Press(s.cue().BallControllers[5].position);
  s.Step();
  s.pointer().Release();
  s.Step();
  EXPECT_FALSE(s.hud().IdleHintOn(1));
  // Back inside the window, and five steps only reach 26.4, so the clock alone would allow the
  // hint; that it was already used this turn keeps it dark.
  s.cue().clock_left = 26.5f;
  s.Step(5);
  EXPECT_FALSE(s.hud().IdleHintOn(1)) << "at most once a turn, never after a press";
}

TEST(MatchHud, TheMatchEndTakesTheCallTheHintAndTheRowsAway) {
  Scene s;
  s.hud().SetIsFullBall(true);
  s.hud().SetFullBall();
  s.hud().ShowIdleHint();
  // The lit marker and the called pocket id are set by separate calls, so the match end has both
  // to clear.
  s.hud().ShowBlink(false, 1);
  s.hud().SetPocketId(1);
  s.hud().GameEnd();
  EXPECT_EQ(s.Lit(), 0);
  EXPECT_EQ(s.hud().pocketId(), -1);
  EXPECT_FALSE(s.hud().IdleHintOn(1));
  EXPECT_EQ(s.hud().rows.copies[1].row, HudBallRows::Slot::kParked);
}

// Nine-ball has no groups: the row is filled and ballSelected is true without any announcement,
// and the player's group list stays empty.
TEST(MatchHud, NineBallShowsItsRowFromTheStart) {
  Scene s(/*nineBall=*/true);
  EXPECT_EQ(s.hud().rows.NineBallId, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(s.hud().rows.copies[9].row, HudBallRows::Slot::kNine);
  EXPECT_TRUE(s.hud().rows.PlayerBallId.empty());
  EXPECT_TRUE(s.cue().ballSelected);
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(MatchHud, TheScreensStartShowsTheDecorAndTheChatByTheKindOfMatch) {
  // The inner braces fill HudStart by position, so reordering its fields would change what these
  // rows mean. The three flags after it are the expected results.
  struct Case {
    const char* what;
    HudStart in;
    bool cityObj, vsLbl, chat;
  } cases[] = {
      {"practice: the versus label, no city, no chat", {true, false, false, true, true}, false, true, false},
      {"a stake match in 16:9 with chat on", {false, false, false, true, true}, true, false, true},
      {"the 4:3 design has no city", {false, true, false, true, false}, false, false, false},
      {"a tournament: the versus label, no city", {false, false, true, true, false}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsContext ctx{TableSetup::EightBall(), 3};
    Player player;
    CueController cue{ShotSettings{}, ctx, player};
    MatchHud hud{cue};
    // These start out opposite to what is expected afterwards, so the checks pass only if Start
    // really resets them. The lit count is kept apart from the flags and is set to match them.
    hud.backButton = true;
    hud.pocketMarkers.fill(true);
    hud.litPocketMarkers = 6;
    hud.Start(c.in);
    EXPECT_EQ(hud.cityObj, c.cityObj);
    EXPECT_EQ(hud.vsLbl, c.vsLbl);
    EXPECT_EQ(hud.chatUiObjects, c.chat);
    EXPECT_FALSE(hud.smallLogo);
    EXPECT_FALSE(hud.backButton);
    EXPECT_FALSE(hud.checkActive()) << "every marker off";
  }
}

TEST(MatchHud, TheTournamentLabelsShowTheAllowancesAndTheFirstToRunOutLosesTheMatch) {
  // The labels show minutes and whole seconds: 125.5 is 2 minutes and 5.5 seconds, shown as
  // "02:05". Zero already counts as run out, and -0.01 still shows "00:00".
  struct Case {
    const char* what;
    bool tournament;
    float player, opponent;
    int win;
    std::string playerLabel, opponentLabel;
  } cases[] = {
      {"running: both labels", true, 125.5f, 300, 0, "02:05", "05:00"},
      {"the player's runs out: a loss", true, 0, 12, -1, "00:00", "00:12"},
      {"the opponent's runs out: a win", true, 40, -0.01f, 1, "00:40", "00:00"},
      {"no tournament: no labels, no end", false, 0, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsContext ctx{TableSetup::EightBall(), 3};
    Player player;
    // The player goes into the cue controller and that into the HUD, which is how the HUD's
    // verdict reaches the player's win field checked below.
    CueController cue{ShotSettings{}, ctx, player};
    MatchHud hud{cue};
    HudStart in;
    in.tournament = c.tournament;
    in.tournamentSeconds = 300;
    hud.Start(in);
    // Start takes over the 300 seconds only for a tournament; otherwise the same input leaves 0.
    EXPECT_FLOAT_EQ(hud.remainingPlayerTime, c.tournament ? 300 : 0);
    // Set after Start, which would overwrite them with the full allowance.
    hud.remainingPlayerTime = c.player;
    hud.remainingOpponentTime = c.opponent;
    hud.UpdateTournamentTimers();
    EXPECT_EQ(player.win, c.win);
    // In the last row both times are 0, which would end a tournament, yet nothing ends because the
    // match is not one.
    EXPECT_EQ(hud.isGameEndForTournament, c.win != 0);
    EXPECT_EQ(hud.gameEndCount, c.win != 0 ? 1 : 0);
    EXPECT_EQ(hud.playerTime, c.playerLabel);
    EXPECT_EQ(hud.opponentTime, c.opponentLabel);
    // The times are still run out on this second call, so without the ended flag the count would
    // rise to 2.
    hud.UpdateTournamentTimers();
    EXPECT_EQ(hud.gameEndCount, c.win != 0 ? 1 : 0) << "the match ends once";
  }
}

}  // namespace
}  // namespace pool

// The tutorials on a headless match scene: the one-ball overlay keeps the
// table's touches off until its start button and counts the player's shots,
// the nine-ball messages show once each, and every tutorial moment reaches
// its analytics hook.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/preferences.h"
#include "match/match_table.h"
#include "match/tutorial_component.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {
namespace {

// Fifty steps make one second of match time.
constexpr float kDt = 0.02f;

/// A match scene with the app shell's tutorial flags and counting analytics hooks.
struct TutorialMatch {
  // The flags are handed over as pointers to this object's members, so a test can change practice
  // or tutorialShown after construction and the running match sees it.
  explicit TutorialMatch(TableSetup setup, bool computer = true) {
    TutorialFlags& flags = engine.Context<TutorialFlags>();
    flags.isTutorialShown = &tutorialShown;
    flags.isPracticeMode = &practice;
    flags.isOnePlayerTutorialShown = &oneBallShown;
    flags.isNineBallTutorialShown = &nineBallShown;
    TutorialAnalytics& a = engine.Context<TutorialAnalytics>();
    // Each hook adds to its own counter in sent. The hooks capture this, so the fixture must stay
    // where it was built.
    for (auto [hook, name] : std::initializer_list<std::pair<std::function<void()> TutorialAnalytics::*, const char*>>{
             {&TutorialAnalytics::tutorialOneStart, "tutorial1_start"},
             {&TutorialAnalytics::tutorialOneStepOne, "tutorial1_step1"},
             {&TutorialAnalytics::tutorialOneComplete, "tutorial_complete"},
             {&TutorialAnalytics::tutorialEnd, "001InGame"},
             {&TutorialAnalytics::nineBallTutorialStarted, "NineBallTutorialStart"},
             {&TutorialAnalytics::nineBallTutorialEnded, "NineBallTutorialEnd"}})
      a.*hook = [this, name = std::string(name)] { ++sent[name]; };
    ShotSettings settings;
    settings.setup = setup;
    settings.computerOpponent = computer;
    settings.hotSeat = !computer;
    RegisterMatchScene(engine, settings);
    // An ASSERT cannot be used in a constructor because it returns a value-less return, so a
    // failed load is recorded and the test goes on.
    EXPECT_TRUE(engine.LoadScene("Game0"));
    // The overlay and the HUD callbacks are made in the component's OnFirstFrame, which must have
    // run before a test asks for them.
    Step(2);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }
  /// A pull on the power bar and its release.
  void PullTheBar() {
    // Press, move and release are separated by steps so that the frames see each stage of the
    // drag, from z 2 down to z -3.
    TouchState& touch = engine.Context<TouchState>();
    touch.Press({19, 0, 2});
    Step();
    touch.Move({19, 0, -3});
    Step(2);
    touch.Release();
    Step();
  }
  CueController& cue() { return *engine.Context<ShotInstances>().cueController; }
  MatchHud& hud() { return *engine.Context<ShotInstances>().hud; }
  TutorialComponent& tutorial() { return *engine.FindComponent<TutorialComponent>(); }

  bool tutorialShown = false, practice = false, oneBallShown = false, nineBallShown = false;
  std::map<std::string, int> sent;
  // Declared last, so it is destroyed first, while the flags and the map its hooks point to still
  // exist.
  Engine engine;
};

TEST(OneBallOverlay, TheTableTakesNoTouchBeforeTheStartButtonAndEachShotOfThePlayerIsCounted) {
  TutorialMatch m(TableSetup::OneBall());
  OneBallTutorial* overlay = m.tutorial().oneBall();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->mCueBoxCollider);
  EXPECT_FALSE(m.tutorial().CueTakesTouches());
  // Before the start button a pull on the bar strikes nothing and moves nothing.
  m.PullTheBar();
  // Gives a strike 0.6 s to appear, so the zero count below is not just a matter of timing.
  m.Step(30);
  EXPECT_EQ(m.cue().strikeCount, 0);
  EXPECT_FALSE(m.cue().PowerBar.isDragging);
  EXPECT_EQ(m.sent["tutorial1_step1"], 0);

  overlay->StartGame();
  EXPECT_EQ(m.sent["tutorial1_start"], 1);
  EXPECT_TRUE(m.tutorial().CueTakesTouches());
  m.PullTheBar();
  // The strike may come some frames after the release; the limit of 200 steps, 4 s, turns a
  // missing strike into a failure instead of an endless loop.
  for (int i = 0; i < 200 && m.cue().strikeCount == 0; ++i) m.Step();
  ASSERT_EQ(m.cue().strikeCount, 1) << "the same pull strikes once the area is on";
  // The component notices a strike by comparing strikeCount with the count from its previous
  // frame, so it gets one more frame to do so.
  m.Step();
  EXPECT_TRUE(overlay->isBallSHot);
  EXPECT_EQ(m.sent["tutorial1_step1"], 1);

  // The ball dropped with the lines on: the completion's event, once.
  overlay->showLines = true;
  overlay->isFoul = overlay->FoulMessage = false;
  m.hud().OneBallPotted();
  // The second pot is stopped because the first cleared showLines and marked the one-ball tutorial
  // as shown.
  m.hud().OneBallPotted();
  EXPECT_EQ(m.sent["tutorial_complete"], 1);
  EXPECT_EQ(m.sent["001InGame"], 0) << "the one-ball rack has no result";
}

TEST(OneBallOverlay, TheStartButtonUnderTheFoulSendsNothing) {
  TutorialMatch m(TableSetup::OneBall());
  OneBallTutorial& overlay = *m.tutorial().oneBall();
  overlay.ShowFoul();
  overlay.StartGame();
  EXPECT_EQ(m.sent["tutorial1_start"], 0);
  EXPECT_FALSE(overlay.mCueBoxCollider);
}

TEST(NineBallMessages, TheFirstAndTheLastShowOnceOnThePlayersTurnAndTheLastIsRemembered) {
  TutorialMatch m(TableSetup::NineBall(), /*computer=*/false);
  MatchHud& hud = m.hud();
  // The last ball before the first message: nothing yet.
  hud.rows.NineBallId = {9};
  // One ball is left, but ShowLastNineMessage refuses until the first message has been shown.
  hud.EnableHighlighter();
  EXPECT_FALSE(hud.lastNineBallMessage);
  hud.rows.NineBallId.clear();

  hud.SetTopBalls();
  EXPECT_TRUE(hud.firstNineBallMessage);
  EXPECT_EQ(m.sent["NineBallTutorialStart"], 1);
  // 4 s at 0.02 s a step is 200 steps; two more leave room for rounding.
  m.Step(static_cast<int>(MatchHud::kNineBallMessageSeconds / kDt) + 2);
  EXPECT_FALSE(hud.firstNineBallMessage) << "it goes after 4 s";
  // nineBallShown is still false here, so it is the script's own isFirstNineMessageShown that
  // prevents the repeat.
  hud.SetTopBalls();
  EXPECT_FALSE(hud.firstNineBallMessage) << "once";
  EXPECT_EQ(m.sent["NineBallTutorialStart"], 1);

  hud.rows.NineBallId = {9};
  hud.EnableHighlighter();
  EXPECT_TRUE(hud.lastNineBallMessage);
  EXPECT_EQ(m.engine.prefs().GetString("NineBallFirstTime"), "true");
  EXPECT_EQ(m.sent["NineBallTutorialEnd"], 1);
  hud.EnableHighlighter();
  EXPECT_EQ(m.sent["NineBallTutorialEnd"], 1) << "once with its message";
}

TEST(NineBallMessages, NoneOnceTheNineBallTutorialWasShownOrOnTheOtherSidesTurn) {
  {
    TutorialMatch m(TableSetup::NineBall(), false);
    // Set after the scene has loaded, which works because the flag is read through its pointer at
    // each attempt.
    m.nineBallShown = true;
    m.hud().SetTopBalls();
    EXPECT_FALSE(m.hud().firstNineBallMessage);
    EXPECT_EQ(m.sent["NineBallTutorialStart"], 0);
  }
  {
    TutorialMatch m(TableSetup::NineBall(), false);
    // The other device's side is to move.
    m.engine.Context<Player>().player_type = PLAYER_TYPE::SLAVE;
    // With the other side to move, localToMove is false and the message is held back although
    // nineBallShown is false.
    m.hud().SetTopBalls();
    EXPECT_FALSE(m.hud().firstNineBallMessage);
  }
}

TEST(FirstTutorial, AMatchEndBeforeTheTutorialIsDoneIsReportedOnceAndNotInPractice) {
  struct Case {
    const char* what;
    bool practice, tutorialShown;
    int sent;
  };
  // A report needs both flags false, so each of the last two cases raises one of them alone.
  const Case cases[] = {
      {"a first real match", false, false, 1},
      {"practice", true, false, 0},
      {"after the tutorial", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TutorialMatch m(TableSetup::EightBall());
    m.practice = c.practice;
    m.tutorialShown = c.tutorialShown;
    m.engine.Context<Player>().win = 1;
    // The result stays set for three frames, yet endSeen_ lets only the first one report it.
    m.Step(3);
    EXPECT_EQ(m.sent["001InGame"], c.sent);
  }
}

}  // namespace
}  // namespace pool

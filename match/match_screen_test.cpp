// The match screen around the table on the engine clock: the texts with the
// players' names, both clocks and the blink, the power bar at a run-out, the
// bottom bar's hiding, the exit menu and the canvas fade.

#include <gtest/gtest.h>

#include "match/match_table.h"
#include "rules/rules_messages.h"
#include "server/global_info.h"

namespace pool {
namespace {

// Plays the loaded match scene on fixed steps of kDt and reads back what the screen would show:
// texts, clocks, bars, menu and fades. Waiting times are turned into step counts by dividing
// seconds by kDt, 50 steps to the second. Whose turn it is and the result both live in the
// engine's Player, so tests set player_type or win there and the HUD follows. All but the layout
// test start from a Screen, which is already one step into the match.
constexpr float kDt = 0.02f;

struct Screen {
  // Exactly one of the computer opponent and the shared device is switched on.
  explicit Screen(bool hotSeat = false) {
    ShotSettings settings;
    settings.computerOpponent = !hotSeat;
    settings.hotSeat = hotSeat;
    // Stored before the scene is registered and loaded, so the profile is there when the HUD
    // starts. Against the computer the top bar still shows "Player" instead of this name.
    engine.Context<GlobalInfo>().myProfile.Nickname = "Ann";
    RegisterMatchScene(engine, settings);
    EXPECT_TRUE(engine.LoadScene("Game0"));
    engine.Step(kDt);
  }
  MatchHud& hud() { return *engine.Context<ShotInstances>().hud; }
  CueController& cue() { return *engine.Context<ShotInstances>().cueController; }
  GameUIHandler& ui() { return *engine.Context<ShotInstances>().gameUI; }
  Player& player() { return engine.Context<Player>(); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }
  Engine engine;
};

TEST(MatchScreen, TheVerdictTextsNameThePlayerAndTheComputer) {
  using namespace rules_text;
  // Each row gives the shooter, the bar that takes the text, and the text before and after the HUD
  // has handled it.
  struct Case {
    const char* what;
    bool hotSeat;
    bool computerShoots;
    bool bottom;
    std::string sent;  // what the rules hand the HUD
    std::string shown;
  };
  // Held as strings so that they can be joined with the foul texts, which start after the
  // shooter's name.
  const std::string cpu(kComputerName), p2(kSecondPlayerName);
  const Case cases[] = {
      {"the banner of the player's turn", false, false, false, "YOUR TURN", "YOUR TURN"},
      {"the banner of the computer's turn", false, true, false, "OPPONENT S TURN", "OPPONENT S TURN"},
      {"a verdict of the computer's shot", false, true, false, "You pocketed the 8 early", "Computer pocketed the 8 early"},
      {"the player's foul", false, false, true, std::string(kLowestLocal), std::string(kLowestLocal)},
      {"the computer's foul", false, true, true, cpu + std::string(kLowestRemote),
       "Computer failed to hit the lowest numbered ball"},
      {"the computer's group foul", false, true, true, cpu + std::string(kStripesRemote),
       "Computer failed to hit stripes Ball"},
      {"the second player's foul", true, true, true, p2 + std::string(kEightRemote), "Player 2 failed to hit the 8 ball"},
      {"a run-out", false, false, true, std::string(kTimeRunOut), "Time run out!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s(c.hotSeat);
    s.hud().isFirstShot = false;  // after the break
    if (c.computerShoots) s.player().player_type = PLAYER_TYPE::AI;
    if (c.bottom) {
      // The bottom bar shows the text as it is handed over, since the name is already in front of
      // it.
      s.hud().ShowPopupMessageBottom(c.sent, false, true);
      EXPECT_EQ(s.hud().bottomMessage, c.shown);
      EXPECT_TRUE(s.hud().mBottomMessage.shown());
    } else {
      // The centre text is worded for the shooter: on the computer's turn a leading "You" becomes
      // "Computer", while the turn banner passes unchanged.
      s.hud().ShowPopupMessage(c.sent);
      EXPECT_EQ(s.hud().centreMessage, c.shown);
    }
  }
}

TEST(MatchScreen, TheBreakIsAnnouncedAndNoVerdictShowsOnceThereIsAResult) {
  Screen s;
  EXPECT_EQ(s.hud().centreMessage, "You are breaking");
  EXPECT_EQ(s.hud().topBar.nickName1, "Player") << "practice names";
  EXPECT_EQ(s.hud().topBar.nickName2, "Computer");
  s.hud().isFirstShot = false;
  s.hud().ShowPopupMessage("YOUR TURN");
  // Any value but 0 is a result; from here ShowPopupMessage leaves the earlier text standing.
  s.player().win = -1;
  s.hud().ShowPopupMessage("OPPONENT S TURN");
  EXPECT_EQ(s.hud().centreMessage, "YOUR TURN") << "the result guard";
  s.hud().ShowPopupMessageLocal("YOUR TURN");
  // Entries in the message list join the bar's name and the text with a vertical line.
  EXPECT_EQ(s.hud().messages.back(), "centre|YOUR TURN");
}

TEST(MatchScreen, TheTopBarOfASharedDeviceShowsTheNameLevelAndStar) {
  Screen s(/*hotSeat=*/true);
  s.engine.Context<GlobalInfo>().myProfile.level = 64;
  TopBarInput in;
  in.localNickname = "Annabel_the_great";
  in.opponentNickname = "Player 2";
  in.localLevel = 64;
  in.localPoint = 50;
  in.localMaxPoint = 200;
  // Starts the bar again by hand, so the values checked come from this input and not from the
  // scene's own start.
  s.hud().topBar.Start(in);
  // Long names are cut to 13 characters.
  EXPECT_EQ(s.hud().topBar.nickName1, "Annabel_the_g");
  EXPECT_EQ(s.hud().topBar.playerStartImage, 8);
  // The bar is the share of the level's points: 50 of 200 is 0.25.
  EXPECT_FLOAT_EQ(s.hud().topBar.levelBar1, 0.25f);
  EXPECT_EQ(s.hud().topBar.opponentStarImage, std::nullopt) << "the opponent's star is the versus popup's";
}

TEST(MatchScreen, ABottomTextThatHidesGoesFourSecondsLaterAndAPromptStays) {
  Screen s;
  s.hud().ShowPopupMessageBottom(std::string(rules_text::kTimeRunOut), false, true);
  // 26 steps, or 0.52 s: time for the slide in, with one step to spare for rounding.
  s.Step(static_cast<int>(0.5f / kDt) + 1);
  EXPECT_EQ(s.hud().mBottomMessage.y, HandleBottomMessage::kShownY) << "slid in";
  // 150 more steps bring the total to 3.52 s, still short of the four seconds.
  s.Step(static_cast<int>(3.0f / kDt));
  EXPECT_TRUE(s.hud().mBottomMessage.shown());
  // 51 more make 4.54 s, which covers the four seconds and the slide out after them.
  s.Step(static_cast<int>(1.0f / kDt) + 1);
  EXPECT_FALSE(s.hud().mBottomMessage.shown()) << "out 4 s after it came, not into the next turn";
  s.hud().ShowBlink(true, -1);
  // Six seconds is longer than a hiding text lasts, so a prompt that hid like one would be gone by
  // now.
  s.Step(static_cast<int>(6.0f / kDt));
  EXPECT_TRUE(s.hud().mBottomMessage.shown()) << "the pocket prompt waits for the call";
}

TEST(MatchScreen, BothClocksShowFillAndTheRunningOneBlinksFromTenSeconds) {
  Screen s;
  EXPECT_TRUE(s.hud().clock_[0].active) << "the player breaks: its clock shows";
  EXPECT_FALSE(s.hud().clock_[1].active);
  // 250 steps are 5 s, so 25 of the 30 seconds are left. The tolerance of 0.01 is 0.3 s of clock
  // and absorbs the step made while loading.
  s.Step(50 * 5);
  EXPECT_NEAR(s.hud().clock_[0].fillAmount, 25.0f / 30, 0.01f);
  EXPECT_FLOAT_EQ(s.hud().clock_[1].fillAmount, 1.0f);
  // To the warning: the picture blinks 0.3 s hidden, 0.3 s shown.
  while (s.cue().clock_left > 10.0f) s.Step();
  s.Step();
  ASSERT_TRUE(s.hud().blinking());
  std::vector<bool> shown;
  // 60 steps are 1.2 s, two blink periods.
  for (int i = 0; i < 60; ++i) {
    s.Step();
    shown.push_back(s.hud().clock_[0].active);
  }
  int toggles = 0;
  // Counts the changes between neighbouring frames. Two periods hold four of them; the bounds of 3
  // and 5 allow for a change falling just outside or inside the sampled stretch.
  for (size_t i = 1; i < shown.size(); ++i) toggles += shown[i] != shown[i - 1];
  EXPECT_GE(toggles, 3) << "a period of 0.6 s over 1.2 s";
  EXPECT_LE(toggles, 5);

  // The computer's turn: its clock shows and counts, the player's waits at 30.
  Screen t;
  // The turn is switched by hand here, so the change of clocks that goes with it has to be called
  // by hand as well.
  t.player().player_type = PLAYER_TYPE::AI;
  t.hud().DisableBoosts();
  t.hud().ShowOpponentClock();
  t.Step(50);
  EXPECT_TRUE(t.hud().clock_[1].active);
  EXPECT_FALSE(t.hud().clock_[0].active);
  // 50 steps are one second of the computer's 30.
  EXPECT_NEAR(t.hud().clock_[1].fillAmount, 29.0f / 30, 0.01f);
  EXPECT_FLOAT_EQ(t.hud().clock_[0].fillAmount, 1.0f);
}

TEST(MatchScreen, ARunOutPutsThePowerBarBackAndPassesTheTurnAsAFoul) {
  Screen s;
  CueController& cue = s.cue();
  int timeEnds = 0;
  cue.PowerBar.OnTimeEnd.push_back([&] { ++timeEnds; });
  // Half a second is 25 steps; the press and the pull below use three of them, so the clock is
  // still running when the bar is held.
  cue.clock_left = 0.5f;
  // The player holds the bar half pulled as the clock runs out.
  TouchState& touch = s.engine.Context<TouchState>();
  touch.Press({19, 0, 2});
  s.Step();
  touch.Move({19, 0, -3});
  s.Step(2);
  // The bar must really be pulled at this point, or finding it at rest later would prove nothing.
  ASSERT_TRUE(cue.PowerBar.isDragging);
  ASSERT_GT(cue.PowerBar.displacementVal, 0.4f);
  // Stops on the step where the run-out is reported, so the checks see the state right after it.
  // The cap of 40 steps, 0.8 s, keeps the test from running forever.
  for (int i = 0; i < 40 && timeEnds == 0; ++i) s.Step();
  EXPECT_EQ(timeEnds, 1);
  EXPECT_FALSE(cue.PowerBar.isDragging);
  EXPECT_EQ(cue.PowerBar.displacementVal, 0.0f);
  EXPECT_EQ(cue.PowerBar.dragRate, 0.0f);
  // The bar is back at the rest position of its layout.
  EXPECT_EQ(cue.PowerBar.offset, cue.PowerBar.rectPosToReset);
  EXPECT_TRUE(cue.PowerBar.shown) << "the first-match hints are over";
  EXPECT_FALSE(cue.isShoting);
  EXPECT_EQ(cue.strikeCount, 0);
  EXPECT_TRUE(s.player().IsAI()) << "the turn passed";
  EXPECT_EQ(s.hud().bottomMessage, rules_text::kTimeRunOut);
  EXPECT_FALSE(s.hud().clock_[0].active);
  // The finger has stayed down through the run-out. Its release would normally end the pull, so it
  // must not count as a stroke now.
  touch.Release();
  s.Step();
  EXPECT_FALSE(cue.isShoting) << "letting go of the reset bar strikes nothing";
}

TEST(MatchScreen, LeavingThroughTheExitMenuLosesTheMatchAndFadesTheCanvas) {
  Screen s;
  int clicks = 0, leaving = 0;
  s.hud().clickSound = [&] { ++clicks; };
  s.hud().ExitingGame = [&] { ++leaving; };
  s.hud().ExitFromGame();
  EXPECT_TRUE(s.hud().exitMenu);
  // Cancelling only closes the menu: the result stays 0 and the canvas stays opaque over the next
  // steps.
  s.hud().CloseExitMenu();
  EXPECT_FALSE(s.hud().exitMenu);
  s.Step(10);
  EXPECT_EQ(s.player().win, 0) << "cancel plays on";
  EXPECT_EQ(s.ui().canvasAlpha, 1.0f);

  s.hud().ExitFromGame();
  s.hud().ExitFinal();
  // One click for each press: open, cancel, open again, confirm. The leaving callback ran only for
  // the last.
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(leaving, 1);
  EXPECT_FALSE(s.hud().exitMenu);
  EXPECT_EQ(s.player().win, -1) << "leaving mid-match is a loss";
  EXPECT_EQ(s.hud().gameEndCount, 1);
  EXPECT_FALSE(s.cue().aimGuide.canDraw);
  // One step is 0.02 s of a 0.3 s fade, so the canvas must be strictly between opaque and gone.
  s.Step();
  EXPECT_LT(s.ui().canvasAlpha, 1.0f);
  EXPECT_GT(s.ui().canvasAlpha, 0.0f);
  // 15 more steps after the first one carry the fade past its end.
  s.Step(static_cast<int>(GameUIHandler::kCanvasFadeSeconds / kDt));
  EXPECT_EQ(s.ui().canvasAlpha, 0.0f) << "the in-match canvases fade out in 0.3 s";
  EXPECT_TRUE(s.cue().isGameEnded);
  EXPECT_EQ(s.ui().mLobbyCanvasGroup, 1.0f) << "the lobby layer fades in";
  const int strikes = s.cue().strikeCount;
  // Four seconds of further steps, in which neither side may strike.
  s.Step(200);
  EXPECT_EQ(s.cue().strikeCount, strikes) << "nothing plays on";
}

TEST(MatchScreen, TheTwoLayoutsPlaceTheSpinBallTheBarAndTheExitButton) {
  // Type 0 is the wide layout and 1 the mobile 4:3 one. The engine is built here because Screen
  // takes no layout, and the type has to be in the settings before the scene is registered.
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    Engine engine;
    ShotSettings settings;
    settings.computerOpponent = true;
    settings.screenType = type;
    RegisterMatchScene(engine, settings);
    // Fatal here, since the lines below dereference instances that the loaded scene provides.
    ASSERT_TRUE(engine.LoadScene("Game0"));
    engine.Step(kDt);
    GameScreenChanges& screen = *engine.Context<ShotInstances>().screen;
    CueController& cue = *engine.Context<ShotInstances>().cueController;
    const bool mobile = type == 1;
    EXPECT_EQ(screen.mScreenTypes, mobile ? GameScreenChanges::ScreenTypes::Mobile : GameScreenChanges::ScreenTypes::WideScreen);
    const GameScreenChanges::Anchors& a = mobile ? GameScreenChanges::kMobile : GameScreenChanges::kWide;
    EXPECT_EQ(screen.mPivotSelector, a.pivotSelector);
    EXPECT_EQ(screen.exitButton(), a.exitButton);
    // Exactly one of the two exit buttons is on in either layout.
    EXPECT_EQ(screen.mExitButtonMobile, mobile);
    EXPECT_EQ(screen.mExitButtonWide, !mobile);
    EXPECT_EQ(screen.mCamera2d.orthographicSize, mobile ? 13.0f : 17.0f);
    EXPECT_EQ(cue.PowerBar.rectPosToReset, mobile ? PowerBarCue::kRest4x3 : PowerBarCue::kRest16x9);
    EXPECT_EQ(cue.cueposItioner, mobile ? CueController::kSideCueRest4x3 : CueController::kSideCueRest16x9);
  }
}

}  // namespace
}  // namespace pool

/*
 * Checks the developer keys, the automatic practice start and the on-screen log against a real
 * Engine, with one source serving debug and release builds: NDEBUG or DebugAids::kEnabled picks
 * the expected result. Each test builds its own engine, so contexts and preferences set in one do
 * not reach the next through it. The automatic start tests register a small Game0 scene that
 * counts its loads, then advance time past the routine's wait.
 */
#include "app/debug_script.h"

#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "app/lobby_scene.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "rules/ai_levels.h"
#include "rules/data/user_data.h"
#include "server/game_type.h"
#include "server/global_info.h"

namespace pool {
namespace {

TEST(DebugScript, TheWinKeyCountsOnlyInDebugBuilds) {
  Engine engine;
  int checks = 0;
  engine.Context<ShellLinks>().checkWheelSpinAfterLogin = [&](int32_t, int32_t) { ++checks; };
  DebugScript& debug = engine.CreateObject("Debug").Add<DebugScript>();
  // The key is spelled out rather than taken from the constant, so a changed preference name fails
  // here in a debug build. The x press must add nothing: 4 becomes 5, not 6.
  engine.prefs().SetInt("WinCountForSpin", 4);
  debug.OnKeyDown('x');
  debug.OnKeyDown('c');
#ifdef NDEBUG
  EXPECT_FALSE(DebugAids::kEnabled);
  EXPECT_EQ(engine.prefs().GetInt("WinCountForSpin"), 4) << "a release build ignores the key";
  EXPECT_EQ(checks, 0);
#else
  EXPECT_TRUE(DebugAids::kEnabled);
  EXPECT_EQ(engine.prefs().GetInt("WinCountForSpin"), 5);
  EXPECT_EQ(checks, 1);
#endif
}

TEST(DebugScript, TheRKeyShowsTheMatchHudsTestTextInBothBarsOnlyInDebugBuilds) {
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  ShotSettings practice;
  practice.computerOpponent = true;
  RegisterMatchScene(engine, practice);
  ASSERT_TRUE(engine.LoadScene("Game0"));
  engine.Step(0.02f);
  SceneObject& aids = engine.CreateObject("Debug");
  // The scene change further down would otherwise remove this object and leave the debug reference
  // dangling for the last key press.
  engine.KeepAcrossScenes(aids);
  DebugScript& debug = aids.Add<DebugScript>();
  MatchHud& hud = *engine.Context<ShotInstances>().hud;
  // Copied before the key press, since the release branch expects the bar to keep just this text.
  const std::string centre = hud.centreMessage;
  debug.OnKeyDown('r');
#ifdef NDEBUG
  EXPECT_EQ(hud.mBottomMessage.mPopupText, "");
  EXPECT_EQ(hud.centreMessage, centre) << "a release build ignores the key";
#else
  EXPECT_EQ(hud.mBottomMessage.mPopupText, "You are on stripes!");
  EXPECT_EQ(hud.centreMessage, "You are on stripes!");
#endif
  // Outside a match the key does nothing (and nothing breaks).
  engine.RegisterScene("Empty", [](Engine&) {});
  ASSERT_TRUE(engine.LoadScene("Empty"));
  engine.Step(0.02f);
  debug.OnKeyDown('r');
  // The pointer is read again instead of using hud, whose object belonged to the scene just left.
  EXPECT_EQ(engine.Context<ShotInstances>().hud, nullptr);
}

TEST(DebugScriptRunAutoGame, ThePracticeStartLoadsAMatchAgainstTheHighComputer) {
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  BuildAppObject(engine);
  int matches = 0;
  engine.RegisterScene("Game0", [&](Engine& e) {
    ++matches;
    e.CreateObject("MatchTable");
  });
  engine.Context<UserData>().Init();
  GlobalInfo& info = engine.Context<GlobalInfo>();
  info.cue_List.resize(50);
  info.aiMinId = 100;
  info.aiMaxId = 200;
  DebugScriptRunAutoGame& aid = engine.CreateObject("Auto").Add<DebugScriptRunAutoGame>();
  GameManager::instance(engine)->mGameMode = GameManager::GameMode::NINEBALLPOOL;
  // Started by hand, the routine runs in either build, as the build check sits in OnFirstFrame.
  // isShouldRunAutoGameAI stays false, so the first frame adds no second start and the count can
  // be exactly 1.
  aid.StartRoutine(aid.RunPracticeGame());
  // 0.46 s falls short of the routine's 0.5 s wait; the next 0.1 s brings the total to 0.56 s and
  // past it.
  engine.Advance(0.46f);
  EXPECT_EQ(matches, 0) << "half a second first";
  engine.Advance(0.1f);
  EXPECT_EQ(matches, 1);
  EXPECT_EQ(engine.activeSceneName(), "Game0");
  EXPECT_EQ(info.game_type, static_cast<int32_t>(GameType::PlayAsGuest));
  EXPECT_EQ(info.bet_index, 1);
  EXPECT_EQ(info.curBet.bet_amount, info.pBet_List.front().bet_amount);
  EXPECT_EQ(info.myProfile.cue_id, -1);
  EXPECT_FALSE(info.myProfile.Nickname.empty()) << "a made-up profile";
  EXPECT_FALSE(info.opponentProfile.Nickname.empty());
  EXPECT_TRUE(GameManager::instance(engine)->isPracticeMode);
  EXPECT_EQ(engine.Context<AISettings>().ai_level, AI_LEVEL::HIGH_LEVEL);
  EXPECT_TRUE(engine.Context<AISettings>().ai_human);
  EXPECT_TRUE(engine.Context<NextMatch>().settings.computerOpponent);
  EXPECT_TRUE(engine.Context<NextMatch>().settings.setup.isNineBallGame) << "the game mode kept";
}

TEST(DebugScriptRunAutoGame, ItStartsNothingInAReleaseBuild) {
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  BuildAppObject(engine);
  int matches = 0;
  engine.RegisterScene("Game0", [&](Engine&) { ++matches; });
  engine.Context<UserData>().Init();
  engine.Context<GlobalInfo>().cue_List.resize(50);
  DebugScriptRunAutoGame& aid = engine.CreateObject("Auto").Add<DebugScriptRunAutoGame>();
  // The flags are set after Add and still count, because OnFirstFrame reads them once the engine
  // advances.
  aid.isShouldRunAutoGameAI = true;
  aid.isNineBall = true;
  // One second outlasts the half-second wait, so a count of 0 means that no start was made, not
  // that one was still pending.
  engine.Advance(1.0f);
  EXPECT_EQ(matches, DebugAids::kEnabled ? 1 : 0);
  // Without a start the mode is still eight-ball, so asking for nine-ball shows whether
  // OnFirstFrame wrote it.
  EXPECT_EQ(GameManager::instance(engine)->mGameMode, DebugAids::kEnabled ? GameManager::GameMode::NINEBALLPOOL
                                                                          : GameManager::GameMode::EIGHTBALLPOOL);
}

TEST(DebugText, EachTextGoesOnANewLine) {
  Engine engine;
  SceneObject& o = engine.CreateObject("Log");
  DebugText& log = o.Add<DebugText>();
  log.dText = &o.Add<Text>();
  EXPECT_EQ(DebugText::instance(engine), &log);
  log.AddText("first");
  log.AddText("second");
  // The line break goes in front of each text, so even the first one, added to an empty widget,
  // begins with a break.
  EXPECT_EQ(log.dText->text, "\nfirst\nsecond");
}

}  // namespace
}  // namespace pool

// The effect pools and the triggers that light trails and pocket bursts.
#include "shot/ball_effects.h"

#include <gtest/gtest.h>

#include "core/log.h"
#include "shot/ball_views.h"

namespace pool {
namespace {

TEST(ObjectPoolerUtility, ABusyCopyGrowsThePoolUpToItsBoundOrGivesNone) {
  struct Case { const char* what; bool grow; int bound; bool wantNew; };
  // The fill makes 16 copies, so a bound of 17 leaves room for one more and 16 for none; the first
  // row has room under 32 and shows that the flag alone stops growth.
  const Case cases[] = {{"no growing", false, 32, false}, {"room to grow", true, 17, true}, {"at the bound", true, 16, false}};
  for (const Case& c : cases) {
    ObjectPoolerUtility pools;
    pools.pooledObject = "cue_fire";
    pools.pooledAmount = 16;
    pools.isPoolGrow = c.grow;
    pools.maxGrowAmount = c.bound;
    pools.InitializPlayer();
    ASSERT_EQ(pools.pooledObjectsList.size(), 16u) << c.what;
    PooledEffect* first = pools.GetPooledObject(3);
    ASSERT_NE(first, nullptr) << c.what;
    // Busy is a mark the caller sets; without this line the next call would return the same copy
    // and leave the pool as it is.
    first->active = true;
    PooledEffect* again = pools.GetPooledObject(3);
    EXPECT_EQ(again != nullptr, c.wantNew) << c.what;
    if (again) {
      EXPECT_NE(again, first) << c.what;
      EXPECT_EQ(again->templateName, "cue_fire") << c.what;
      EXPECT_FALSE(again->active) << c.what;
    }
  }
}

TEST(ObjectPoolerUtility, PocketPoolsStopAtTenAndIndicesBeyondAPoolAreReported) {
  Log log;
  std::vector<std::string> lines;
  log.SetSink([&lines](LogLevel, const std::string& line) { lines.push_back(line); });
  ObjectPoolerUtility pools;
  pools.log = &log;
  pools.pooledObjectPoket = "burst_a";
  pools.InitializPlayer();
  pools.pooledObjectPoket = "burst_b";
  // The second fill finds ten pocket copies and adds none, so the new template name reaches no
  // pocket copy, while the trails go from 16 to 32.
  pools.InitializPlayer();
  EXPECT_EQ(pools.pooledObjectsListPoket.size(), 10u) << "filling twice keeps ten";
  EXPECT_EQ(pools.pooledObjectsListPoket[9].templateName, "burst_a") << "earlier copies stay";
  EXPECT_EQ(pools.pooledObjectsList.size(), 32u) << "the trail pool adds up to its bound";
  // Index 10 is the first past a pool of ten, and the opponent's pool has not been filled, so even
  // 0 is out of range. Each refusal writes one log line, which makes the two counted below.
  EXPECT_EQ(pools.GetPooledObjectPoket(10), nullptr);
  EXPECT_EQ(pools.GetPooledOpponentObject(0), nullptr) << "the opponent's pool is empty";
  EXPECT_EQ(lines.size(), 2u);

  pools.InitializOpponent();
  // These copies are idle, so each index returns the copy in that very slot and the checks can
  // read the pools directly.
  pools.GetPooledObject(1)->active = true;
  pools.GetPooledOpponentObject(2)->active = true;
  pools.GetPooledObjectPoket(0)->active = true;
  pools.DisableEffectForBall();
  EXPECT_FALSE(pools.pooledObjectsList[1].active);
  EXPECT_FALSE(pools.opponentPooledObjectsList[2].active);
  EXPECT_TRUE(pools.pooledObjectsListPoket[0].active) << "pocket copies are left alone";
}

TEST(BallTrigger, ABallsTrailLightsWhenTouchedOnlyAfterTheBreakAndOutOfHand) {
  BallController view;
  view.position = Vec3(1, 0, 2);
  struct Case { const char* what; int id; bool forPlay; bool inHand; bool beforeBreak; bool effects; bool lit; };
  // The first row meets every condition. The cue ball and the 8 stay lit through their number
  // although their play mark is off; each unlit row breaks a single condition.
  const Case cases[] = {
      {"an object ball in play", 3, true, false, false, true, true},
      {"a ball out of play", 3, false, false, false, true, false},
      {"the cue ball whatever its mark", 0, false, false, false, true, true},
      {"the 8 whatever its mark", 8, false, false, false, true, true},
      {"ball in hand", 3, true, true, false, true, false},
      {"before the break", 3, true, false, true, true, false},
      {"particle effects off", 3, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    view.pballId = c.id;
    view.pisForPlay = c.forPlay;
    BallTrigger trigger;
    trigger.mBallController = &view;
    trigger.ballIndex = 5;
    // The default state has the break still to come, so a row that should light must clear
    // is_firstshoot explicitly.
    BallTriggerState s;
    s.moveAvailable = c.inHand;
    s.is_firstshoot = c.beforeBreak;
    s.particleEffects = c.effects;
    PooledEffect trail;
    // The touch point passed is the origin, yet the trail must land at z = 2: a ball trigger
    // places it from its view.
    trigger.OnTriggerEnter(s, true, true, nullptr, nullptr, &trail, {});
    EXPECT_EQ(trail.active, c.lit) << c.what;
    if (c.lit) {
      EXPECT_EQ(trail.parent, 5) << c.what;
      EXPECT_EQ(trail.position.z, 2) << c.what;
    }
    // A fresh copy, because the first trail may already be active and would hide whether leaving
    // lights anything.
    PooledEffect leaving;
    trigger.OnTriggerExit(s, true, &leaving);
    EXPECT_EQ(leaving.active, c.lit) << c.what << ": leaving tests the same";
  }
}

TEST(BallTrigger, APotPlacesThePocketBurstShowsItByTurnAndHidesItAfterTwoSeconds) {
  struct Case { const char* what; bool myTurn; bool opponentCue; int32_t cue; bool effects; bool shown; bool sound; };
  // With effects on, the burst needs the player's turn or the opponent's effect cue, while the
  // sound depends only on the cue number not being -1. That is why the third row sounds without
  // showing.
  const Case cases[] = {
      {"the player's turn", true, false, 4, true, true, true},
      {"the opponent's turn, its effect cue selected", false, true, 4, true, true, true},
      {"the opponent's turn, no effect cue: placed but hidden; the own cue still sounds", false, false, 4, true, false,
       true},
      {"the standard cue: no cue sound", true, false, -1, true, true, false},
      {"particle effects off: nothing", true, false, 4, false, false, false},
  };
  for (const Case& c : cases) {
    PooledEffect burst;
    BallController dropped;
    dropped.trailActive = true;
    PooledEffect droppedTrail;
    droppedTrail.active = true;
    // Passed by address so that the trigger can clear the holder's pointer as well as switch the
    // copy off.
    PooledEffect* trailOfDropped = &droppedTrail;
    BallTrigger pocket;
    pocket.isForPoket = true;
    pocket.pocketIndex = 2;
    pocket.mPoketActiveEffect = &burst;
    std::vector<int32_t> sounds;
    pocket.playPocketBalSound = [&sounds](int32_t id) { sounds.push_back(id); };
    BallTriggerState s;
    s.isMyTurn = c.myTurn;
    s.isOpponentEffectCueSelected = c.opponentCue;
    s.localCueId = c.cue;
    s.particleEffects = c.effects;
    pocket.OnTriggerEnter(s, true, true, &dropped, &trailOfDropped, nullptr, Vec3(9, 0, 4));
    EXPECT_EQ(burst.active, c.shown) << c.what;
    EXPECT_EQ(sounds.size(), c.sound ? 1u : 0u) << c.what;
    // With effects off the trigger returns before its pocket branch, so nothing is placed and no
    // countdown starts; the later checks would not apply.
    if (!c.effects) {
      EXPECT_TRUE(droppedTrail.active) << c.what;
      continue;
    }
    EXPECT_EQ(burst.parent, 2) << c.what;
    EXPECT_EQ(burst.position.x, 9) << c.what;
    EXPECT_FALSE(droppedTrail.active) << c.what << ": the dropped ball's trail goes out";
    EXPECT_EQ(trailOfDropped, nullptr) << c.what;
    EXPECT_FALSE(dropped.trailActive) << c.what;
    // This leaves 0.1 s of the 2 s, and the next step takes the countdown to about -0.1, past its
    // end.
    pocket.Update(1.9f);
    EXPECT_EQ(burst.active, c.shown) << c.what;
    pocket.Update(0.2f);
    EXPECT_FALSE(burst.active) << c.what;
    EXPECT_EQ(pocket.mPoketActiveEffect, nullptr) << c.what << ": the next pot shows nothing until reassigned";
  }
}

TEST(BallTrigger, TheFirstStartsOneBallTutorialCompletesWhenItsBallDropsWithTheLinesShown) {
  struct Case { const char* what; bool shown; bool practice; bool lines; bool completes; };
  // The first row meets all three conditions; each other row breaks exactly one of them.
  const Case cases[] = {{"first start, lines shown", false, false, true, true},
                        {"lines not shown yet", false, false, false, false},
                        {"tutorial shown before", true, false, true, false},
                        {"practice", false, true, true, false}};
  for (const Case& c : cases) {
    int completed = 0;
    BallTrigger pocket;
    pocket.isForPoket = true;
    pocket.tutorialCompleted = [&completed] { ++completed; };
    BallTriggerState s;
    s.isOnePlayerTutorialShown = c.shown;
    s.isPracticeMode = c.practice;
    s.tutorialShowsLines = c.lines;
    // No burst is assigned, so the callback has to run before the pocket branch gives up on the
    // missing effect.
    pocket.OnTriggerEnter(s, true, true, nullptr, nullptr, nullptr, {});
    EXPECT_EQ(completed, c.completes ? 1 : 0) << c.what;
  }
  bool practice = true;
  BallTrigger::OnEnable(false, practice);
  EXPECT_FALSE(practice) << "before the one-ball tutorial was shown, practice mode goes off";
}

}  // namespace
}  // namespace pool

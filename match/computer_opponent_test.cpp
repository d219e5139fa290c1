/*
 * Runs the computer opponent by hand in fixed steps of 0.02 s and watches what it does to the cue
 * controller and the HUD. No shot executor is attached, so a strike ends in the recording
 * callback. The fixture's clock carries on across runs, which lets a test change the player or the
 * playing status between two runs and go on from there.
 */
#include "match/computer_opponent.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

using namespace Maths;

// Declaration order matters, as later members are built from earlier ones: the controller from the
// context and the player, the HUD from the controller, the computer from controller, player, info
// and HUD.
struct Table {
  PhysicsContext ctx{TableSetup::EightBall(), 3};
  Player player;
  GlobalInfo info;
  CueController cue{ShotSettings{}, ctx, player};
  MatchHud hud{cue};
  ComputerOpponent computer;
  double now = 0;
  int strikes = 0;
  Vec3 dir;
  float force = -1;

  explicit Table(int tier = 1) : computer(cue, player, info, hud, {AI_LEVEL::HIGH_LEVEL, false}, 7) {
    LoadPlayGameBets(info.pBet_List);
    info.bet_index = tier;
    // Tiers count from 1 and the list from 0, so tier 3 takes entry 2.
    info.curBet = info.pBet_List[static_cast<size_t>(tier - 1)];
    cue.Start();
    cue.started = true;
    computer.isFirstShot = false;
    cue.OnShotCue.push_back([this](Frame*, Vec3 d, float f, float, float) {
      ++strikes;
      dir = d;
      force = f;
    });
  }
  // Returns the step of the first strike, or -1 at the limit. The strike count is not reset, so a
  // call after a strike returns 1.
  int RunToStrike(int limit = 1000) {
    for (int step = 1; step <= limit; ++step) {
      now += 0.02;
      computer.FixedStep(0.02f, now);
      if (strikes > 0) return step;
    }
    return -1;
  }
};

TEST(ComputerOpponent, StrikesThroughTheCueControllersStrikeEntry) {
  Table t;
  t.player.player_type = PLAYER_TYPE::AI;
  EXPECT_EQ(t.RunToStrike(), 292);
  EXPECT_LT(vec_abs(t.dir - t.computer.script.shoot_dir), 1e-5f);
  // A pull of 4 to 8 against the controller's 4.5: 0.89 to full force.
  EXPECT_NEAR(t.force, std::min(t.computer.script.ai_force / t.cue.cueMaxDisplacement, 1.0f), 1e-5f);
  EXPECT_GE(t.force, 0.88f);
  EXPECT_EQ(t.cue.strikeCount, 1);
  EXPECT_FALSE(t.cue.moveAvailable);
  EXPECT_FALSE(t.cue.is_firstshoot);
}

TEST(ComputerOpponent, WaitsWhileThePlayerShootsOrAShotPlays) {
  Table t;
  EXPECT_EQ(t.RunToStrike(600), -1) << "the local player is to shoot";
  t.player.player_type = PLAYER_TYPE::AI;
  bool playing = true;
  t.cue.GetPlayingStatus = [&playing] { return playing; };
  EXPECT_EQ(t.RunToStrike(600), -1) << "a shot is playing";
  playing = false;
  t.player.win = 1;
  EXPECT_EQ(t.RunToStrike(600), -1) << "the match has a result";
}

TEST(ComputerOpponent, PocketCallShowsOnTheMarkersASecondLater) {
  struct Case { const char* what; int tier; bool prompt; bool called; };
  const Case cases[] = {
      {"tier 3 calls the 8, prompt up", 3, true, true},
      {"tier 1 calls nothing", 1, true, false},
      {"no prompt waiting", 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table t(c.tier);
    t.player.player_type = PLAYER_TYPE::AI;
    if (c.prompt) t.hud.ShowBlink(true, -1);
    for (int step = 0; step < 115 + 50 - 1; ++step) {  // the call at step 116, the markers 50 steps later
      t.now += 0.02;
      t.computer.FixedStep(0.02f, t.now);
    }
    EXPECT_EQ(t.hud.pocketId(), c.called ? t.computer.script.strike_dir.hole : -1);
    if (c.called) {
      EXPECT_EQ(t.hud.litPocketMarkers, 6) << "not yet";
    }
    // After 164 steps this jump puts the clock at 166 * 0.02 = 3.32 s in one call, which is step
    // 116 + 50.
    t.now += 0.04;
    t.computer.FixedStep(0.02f, t.now);
    if (c.called) {
      EXPECT_EQ(t.hud.litPocketMarkers, 1) << "only the called pocket stays lit";
    }
  }
}

}  // namespace
}  // namespace pool

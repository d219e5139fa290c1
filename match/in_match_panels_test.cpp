/*
 * Tests the panel toggle alone, with a local flag for the cue, and then inside a loaded match
 * scene, where the panel state lives in the engine's context and outlasts a scene load. In both,
 * canControll has to be the opposite of a panel being open.
 */
#include "match/in_match_panels.h"

#include <gtest/gtest.h>

#include "match/match_table.h"

namespace pool {
namespace {

TEST(InMatchPanels, OnePanelAtATimeAndTheCueFollows) {
  InMatchPanels p;
  bool canControll = true;
  EXPECT_TRUE(p.ShowBoostBtnsDlg(canControll));
  EXPECT_TRUE(p.isOpened);
  EXPECT_EQ(p.typeOfBst, typeOfBoost::Boosts);
  EXPECT_FALSE(canControll);
  EXPECT_FALSE(p.ShowPivotSetting(canControll)) << "the boost panel is open";
  // The refused press above must have changed nothing, or this second boost press would not find
  // its own panel open and close it.
  EXPECT_TRUE(p.ShowBoostBtnsDlg(canControll));
  EXPECT_TRUE(canControll);
  EXPECT_TRUE(p.statusShowAnother);
  EXPECT_EQ(p.typeOfBst, typeOfBoost::nothing);
  EXPECT_TRUE(p.ShowPivotSetting(canControll));
  EXPECT_EQ(p.typeOfBst, typeOfBoost::Pivot);
}

TEST(InMatchPanels, APanelLeftOpenAtAMatchEndIsClosedAtTheNextStart) {
  Engine engine;
  RegisterMatchScene(engine, ShotSettings{});
  ASSERT_TRUE(engine.LoadScene("Game0"));
  engine.Step(0.02f);
  // The reference is taken once and read again after the second load: both matches share this one
  // object, which is why an open panel could carry over.
  InMatchPanels& panels = engine.Context<InMatchPanels>();
  ASSERT_TRUE(panels.ShowPivotSetting(engine.Context<ShotInstances>().cueController->canControll));
  EXPECT_FALSE(engine.Context<ShotInstances>().cueController->canControll);

  ASSERT_TRUE(engine.LoadScene("Game0"));  // the next match
  engine.Step(0.02f);
  EXPECT_TRUE(panels.statusShowAnother);
  EXPECT_FALSE(panels.isOpened);
  EXPECT_TRUE(panels.showPivotDlg);
  EXPECT_TRUE(engine.Context<ShotInstances>().cueController->canControll) << "aiming works again";
}

}  // namespace
}  // namespace pool

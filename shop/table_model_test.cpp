/*
 * Checks how the table, cue and effects are dressed, on a bare engine and in a loaded match scene.
 * The Table fixture fills the item lists and both profiles, adds a model and steps frames; the
 * tests then read picture names, the shared look and the active effect. The trail test loads
 * "Game0" instead, because it needs the cue controller with its balls and pockets. Looks are
 * written in the order colour, frame, pattern.
 */
#include "shop/table_model.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/view/world_view.h"
#include "match/match_scene_additions.h"
#include "match/match_table.h"
#include "physics/table_geometry.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "shop/items/catalogue.h"
#include "social/avatar_pictures.h"

namespace pool {
namespace {

// Lists and profiles must be set before AddTableModel, since the model reads them as it is
// created. That happens without a step, so instance() finds the model at once.
struct Table {
  explicit Table(Profile::TableInfo mine, Profile::TableInfo theirs, int32_t cue = -1) {
    GlobalInfo& g = engine.Context<GlobalInfo>();
    int32_t cueCn = 0;
    LoadCueList(g.cue_List, g.tournamentCue, cueCn);
    LoadTableSegList(g.tableseg_List);
    LoadTableColorList(g.tablecolor_List);
    LoadTablePatternList(g.tablepattern_List);
    g.myProfile.table = mine;
    g.opponentProfile.table = theirs;
    g.myProfile.cue_id = cue;
    AddTableModel(engine);
    model = TableModel::instance(engine);
  }
  const TableLookView& look() { return engine.Context<TableLookView>(); }
  // At 0.02 s a step, three steps pass the 0.05 s wait of an effect change; the tests take four,
  // 0.08 s, to leave some room.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
  Engine engine;
  TableModel* model = nullptr;
};

// In the first row the opponent's look fills all three parts: colour 4 is "5", frame 7 is "frame4"
// and pattern 2 is "lion". The expected names stand in another order: colour, pattern, frame.
TEST(TableModel, TheTableShowsTheLocalLookUnlessItIsStandard) {
  struct Case {
    const char* what;
    Profile::TableInfo mine, theirs;
    const char* color;
    const char* pattern;
    const char* frame;
  };
  const Case cases[] = {
      {"all standard against a dressed table", {1, -1, -1}, {4, 7, 2}, "5", "lion", "frame4"},
      {"colour 0 is the local choice", {0, -1, -1}, {4, -1, -1}, "1", "Images/blank", "frame00"},
      {"no pattern on either side", {1, -1, -1}, {1, -1, -1}, "2", "Images/blank", "frame00"},
  };
  for (const Case& c : cases) {
    Table t(c.mine, c.theirs);
    ASSERT_NE(t.model, nullptr);
    EXPECT_EQ(t.model->tableColorMat, c.color) << c.what;
    EXPECT_EQ(t.model->tablePatternMat, c.pattern) << c.what;
    EXPECT_EQ(t.model->tableFrameMat, c.frame) << c.what;
  }
  // Colour 1 without frame or pattern must come out equal to a default TableLookView. No atlas
  // folder is set, so no picture gets in the way.
  Table standard({1, -1, -1}, {1, -1, -1});
  EXPECT_EQ(standard.look(), TableLookView{}) << "the standard table is the window's own";
}

TEST(TableModel, TheOpponentsLookIsPaintedWhenItArrives) {
  Table t({1, -1, -1}, {1, -1, -1});
  const TableLookView before = t.look();
  // One frame is enough, as OnFrame sees a table other than the one last painted. Colour 9 gives
  // "10", frame 3 gives "frame18", and pattern 5 is stored as 6.
  t.engine.Context<GlobalInfo>().opponentProfile.table = {9, 3, 5};
  t.Frames(1);
  EXPECT_EQ(t.model->tableColorMat, "10");
  EXPECT_EQ(t.model->tableFrameMat, "frame18");
  EXPECT_EQ(t.look().pattern, 6);
  EXPECT_NE(t.look(), before);
}

// Cue 12 has the file name "37". In a guest game the name is "cue" whatever id is passed.
TEST(TableModel, ThePracticeMatchShowsThePlainCue) {
  Table t({1, -1, -1}, {1, -1, -1}, 12);
  EXPECT_EQ(t.model->cueMat, "37");
  EXPECT_EQ(t.model->boostCue, "37");
  // The model does not watch the game type, so SetCueTexture has to be called again before it
  // counts.
  t.engine.Context<GlobalInfo>().game_type = static_cast<int32_t>(GameType::PlayAsGuest);
  t.model->SetCueTexture(12);
  EXPECT_EQ(t.model->cueMat, "cue");
  t.model->SetCueTexture(77);
  EXPECT_EQ(t.model->cueMat, "cue");
}

TEST(TableModel, EffectCuesSwitchTheirEffectsAFewFramesLater) {
  Table t({1, -1, -1}, {1, -1, -1});
  t.model->ChangeEffects(48, false);  // Zeus
  EXPECT_EQ(t.model->activeEffect(), -1) << "not before 0.05 s";
  t.Frames(4);
  ASSERT_EQ(t.model->activeEffect(), 6);
  EXPECT_EQ(t.model->mCuePartileList[6].name, "62");
  t.model->ChangeEffects(-1, true);
  EXPECT_EQ(t.model->activeEffect(), 6) << "the standard cue keeps the effects";
  t.model->ChangeEffects(28, true);
  t.Frames(4);
  EXPECT_EQ(t.model->activeEffect(), 0);
  EXPECT_TRUE(t.model->activeIsOpponent());
  // ChangeEffects switches the old effects off before it looks for a template, so this ends at -1,
  // while the id -1 above returned before that step.
  t.model->ChangeEffects(12, false);  // a cue without effects
  t.Frames(4);
  EXPECT_EQ(t.model->activeEffect(), -1);
}

TEST(TableModel, TrailsFollowTheBallsTheirTouchLitAndAPottedBallFlashesItsPocketOnTheTurnRule) {
  Engine engine;
  GlobalInfo& g = engine.Context<GlobalInfo>();
  int32_t cueCn = 0;
  LoadCueList(g.cue_List, g.tournamentCue, cueCn);
  // Registered before LoadScene, so that the model is built together with the match scene.
  engine.Context<MatchSceneAdditions>().onBuild.push_back([](Engine& e) { AddTableModel(e); });
  RegisterMatchScene(engine, ShotSettings{});
  ASSERT_TRUE(engine.LoadScene("Game0"));
  engine.Step(0.02f);
  TableModel* model = TableModel::instance(engine);
  CueController* cue = engine.Context<ShotInstances>().cueController;
  ASSERT_TRUE(model && cue);
  SceneView& scene = engine.Context<WorldView>().scene;
  // One ball for each of the sixteen trails; only ball 3 is moved.
  scene.balls.resize(16);
  // Counts the live particles of every system in the scene, trails and pocket bursts alike.
  auto particles = [&scene] {
    size_t n = 0;
    for (const ParticleSystem* p : scene.particles) n += p->Particles().size();
    return n;
  };
  auto frames = [&engine](int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  };
  model->ChangeEffects(49, false);
  frames(4);
  ASSERT_TRUE(cue->BallControllers[3].hasTrailEffect) << "the pools were handed to the balls";
  ASSERT_NE(cue->mBallTrigger[0].mPoketActiveEffect, nullptr) << "and to the pockets";
  // An untouched ball draws no trail.
  for (int i = 0; i < 10; ++i) {
    scene.balls[3].position = {static_cast<float>(i), 0, 0};
    frames(1);
  }
  EXPECT_EQ(particles(), 0u);
  // Touched after the break, with the ball out of hand, its trail follows it.
  cue->is_firstshoot = false;
  cue->moveAvailable = false;
  cue->BallTouched(3);
  EXPECT_TRUE(cue->BallControllers[3].trailActive);
  for (int i = 0; i < 10; ++i) {
    scene.balls[3].position = {static_cast<float>(i), 0, 0};
    frames(1);
  }
  EXPECT_GT(particles(), 0u);
  // It drops at the top right pocket on the player's turn: the pocket flashes and the trail goes out.
  const Hole* hole = Holes::GetHole(0, 0);
  ASSERT_NE(hole, nullptr);
  // One frame with the ball still visible in the pocket stores that place in lastAt_. Hiding it in
  // the next frame is what OnFrame takes for a drop, so the nearest hole is number 0, at distance
  // zero.
  scene.balls[3].position = hole->pos;
  frames(1);
  scene.balls[3].visible = false;
  frames(1);
  EXPECT_FALSE(cue->BallControllers[3].trailActive);
  bool flashing = false;
  for (size_t i = 0; i < scene.particles.size(); ++i) flashing = flashing || !scene.particles[i]->Particles().empty();
  EXPECT_TRUE(flashing);
  // Clear empties the systems at once, so the count is zero without another step.
  model->DisableBallEffects();
  EXPECT_EQ(particles(), 0u);
  EXPECT_FALSE(cue->BallControllers[3].hasTrailEffect);
}

TEST(TableModel, TheTableAndTheCueShowTheAtlasPictures) {
  Table t({1, -1, -1}, {4, 7, 2}, 0);
  EXPECT_FALSE(t.look().clothPicture) << "no atlas folder: the window's own look";
  EXPECT_FALSE(t.look().cuePicture);
  t.engine.Context<AtlasFolder>().folder = "assets/atlases";
  // A new folder triggers no repaint by itself, so table and cue are both loaded again by hand.
  t.model->ShowTextures();
  t.model->SetCueTexture(0);
  AvatarPictures& pictures = AvatarPictures::Of(t.engine);
  // The look and the atlas reader use different picture types, so size and pixels are compared
  // instead of pointers. A missing picture on either side counts as different.
  auto same = [](const std::shared_ptr<const RgbaPicture>& shown, const std::optional<Picture>& want) {
    return shown && want && shown->width == want->width && shown->height == want->height && shown->rgba == want->rgba;
  };
  EXPECT_TRUE(same(t.look().clothPicture, pictures.LoadTableColorTexture("5"))) << "colour 4 is picture 5";
  EXPECT_TRUE(same(t.look().patternPicture, pictures.LoadTablePatternTexture("lion")));
  EXPECT_TRUE(same(t.look().framePicture, pictures.LoadFrameTexture("4"))) << "frame 7 is the picture frame4";
  EXPECT_TRUE(same(t.look().cuePicture, pictures.LoadCueTexture(0)));
  // Back to the standard look: the window's own frame and a blank cloth.
  t.engine.Context<GlobalInfo>().opponentProfile.table = {1, -1, -1};
  // Called directly instead of through a frame; the merged look is now standard in all three
  // parts.
  t.model->ShowTextures();
  EXPECT_FALSE(t.look().patternPicture);
  EXPECT_FALSE(t.look().framePicture);
  EXPECT_TRUE(same(t.look().clothPicture, pictures.LoadTableColorTexture("2")));
  // A folder without the files: the parts keep the generated look, the match goes on.
  t.engine.Context<AtlasFolder>().folder = "no/such/folder";
  t.engine.Context<GlobalInfo>().opponentProfile.table = {4, 7, 2};
  t.model->ShowTextures();
  t.model->SetCueTexture(0);
  EXPECT_FALSE(t.look().clothPicture);
  EXPECT_FALSE(t.look().framePicture);
  EXPECT_FALSE(t.look().cuePicture);
  // The name still follows the look even though its picture could not be read.
  EXPECT_EQ(t.model->tableFrameMat, "frame4");
}

}  // namespace
}  // namespace pool

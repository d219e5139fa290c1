/*
 * Dresses the match: it paints cloth, pattern and frame into the shared TableLookView, names the
 * cue's picture, and drives sixteen ball trails and one pocket burst system. OnCreate builds the
 * effect templates and particle systems, then paints once, so the lists in GlobalInfo should be
 * filled first. An effect change goes through ChangeEffects and DisableBallEffects, then after a
 * short wait AttachLater fills the pools of the CueController. From then on OnFrame lets the
 * trails follow the lit balls and asks PocketBurst about a ball that has gone from view.
 */
#include "shop/table_model.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/view/world_view.h"
#include "match/match_table.h"
#include "physics/table_geometry.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shop/items/catalogue.h"
#include "shop/shop_cards.h"
#include "shot/cue_shot_checker.h"
#include "social/avatar_pictures.h"

namespace pool {
namespace {

// Lives in the engine's context, so each engine, and with it each test, has its own current model.
struct Statics {
  TableModel* instance = nullptr;
};

using Rgb = std::array<uint8_t, 4>;

// The cloth of colour n is picture n + 1; these are what those pictures show.
constexpr std::array<Rgb, catalogue::kColorCount> kCloths = {{
    {40, 70, 160, 255},  {30, 110, 90, 255},  {150, 30, 40, 255},  {60, 60, 60, 255},   {120, 40, 140, 255},
    {20, 120, 150, 255}, {170, 110, 30, 255}, {40, 140, 50, 255},  {190, 70, 120, 255}, {30, 40, 90, 255},
    {110, 80, 50, 255},  {200, 160, 40, 255}, {70, 20, 30, 255},   {90, 150, 200, 255}, {20, 20, 20, 255},
}};
constexpr Rgb kStandardFrame = {120, 62, 30, 255};
constexpr std::array<Rgb, catalogue::kFrameCount> kFrames = {{
    {160, 100, 50, 255}, {70, 40, 25, 255},  {40, 40, 45, 255},   {150, 150, 155, 255}, {190, 150, 70, 255},
    {100, 20, 20, 255},  {20, 50, 90, 255},  {30, 80, 40, 255},   {200, 200, 190, 255}, {90, 60, 110, 255},
    {60, 30, 15, 255},   {180, 90, 40, 255}, {25, 25, 25, 255},   {130, 110, 80, 255},  {210, 170, 60, 255},
    {80, 90, 100, 255},  {140, 40, 70, 255}, {50, 110, 120, 255}, {110, 70, 40, 255},   {170, 130, 100, 255},
    {90, 45, 20, 255},
}};

// The trail and burst colours of the eight effect cues, in catalogue order.
constexpr std::array<gfx::Color, 8> kEffectColors = {{
    {1.0f, 0.85f, 0.3f, 1}, {0.7f, 0.4f, 1.0f, 1}, {0.5f, 0.6f, 1.0f, 1}, {0.8f, 0.95f, 1.0f, 1},
    {1.0f, 0.6f, 0.2f, 1},  {0.3f, 0.9f, 1.0f, 1}, {1.0f, 1.0f, 0.5f, 1}, {1.0f, 0.8f, 0.1f, 1},
}};

// Maps an id to its list entry. A negative id, such as frame -1, gives nullptr just like an id
// past the end, so callers treat both as nothing chosen.
const TableItem* At(const std::vector<TableItem>& list, int32_t n) {
  if (n < 0 || static_cast<size_t>(n) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(n)];
}

}  // namespace

// Turns ids into plain colours without loading a picture. Colour 4, frame 7 and pattern 2 give
// cloth {120, 40, 140}, frame {30, 80, 40} and pattern 3. An id outside its table leaves the
// default cloth, no pattern or the standard frame.
TableLookView TableLookOf(const Profile::TableInfo& look) {
  TableLookView view;
  if (look.color_id >= 0 && static_cast<size_t>(look.color_id) < kCloths.size())
    view.cloth = kCloths[static_cast<size_t>(look.color_id)];
  // Stored one higher than the id, because 0 stands for no pattern.
  view.pattern = look.pattern_id >= 0 && look.pattern_id < catalogue::kPatternCount ? look.pattern_id + 1 : 0;
  view.frame = look.frame_id >= 0 && static_cast<size_t>(look.frame_id) < kFrames.size()
                   ? kFrames[static_cast<size_t>(look.frame_id)]
                   : kStandardFrame;
  return view;
}

TableModel* TableModel::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void TableModel::OnCreate() {
  engine().Context<Statics>().instance = this;
  // One trail and one burst template per effect cue, named by its file name.
  for (size_t i = 0; i < catalogue::kEffectCues.size(); ++i) {
    const std::string name(catalogue::Cues()[static_cast<size_t>(catalogue::kEffectCues[i])].fileName);
    // kEffectColors is read by the same index, so it needs an entry for each of kEffectCues. Both
    // lists grow together, which lets one effect index serve trail and pocket.
    mCuePartileList.push_back({name, kEffectColors[i]});
    mPoketParticleList.push_back({name, kEffectColors[i]});
  }
  for (size_t i = 0; i < trails_.size(); ++i) {
    trails_[i] = std::make_unique<ParticleSystem>(static_cast<uint32_t>(i + 1));
    trails_[i]->active = false;
    trails_[i]->lifetime = 0.4f;
    trails_[i]->start_size = 0.18f;
  }
  pocketBursts_ = std::make_unique<ParticleSystem>(99);
  pocketBursts_->active = false;
  SceneView& scene = engine().Context<WorldView>().scene;
  for (auto& trail : trails_) scene.particles.push_back(trail.get());
  scene.particles.push_back(pocketBursts_.get());
  // Also sets painted_, which OnFrame compares against from the first frame on.
  ShowTextures();
  SetCueTexture(engine().Context<GlobalInfo>().myProfile.cue_id);
}

void TableModel::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // Clears the entry only if it is still this model, so a newer one that has registered itself
  // stays.
  if (s.instance == this) s.instance = nullptr;
  // The scene view outlives the match: the effects leave it with the table.
  engine().Context<TableLookView>() = TableLookView{};
}

// MatchTableLook merges the two profiles into one look; each part then sets both a picture name
// and its share of the view. Frame ids are not file numbers: frame 7 is "frame4".
void TableModel::ShowTextures() {
  const GlobalInfo& info = engine().Context<GlobalInfo>();
  const Profile::TableInfo look = MatchTableLook(info.myProfile.table, info.opponentProfile.table);
  // Keeps the opponent's own look, not the merged one, since that is what OnFrame watches. A
  // change of the local player's table needs a direct call.
  painted_ = info.opponentProfile.table;
  TableLookView& painted = engine().Context<TableLookView>();
  // Works on a copy of the current look, so what is not set here carries over: the cue's picture,
  // and the cloth when the colour is negative.
  TableLookView view = painted;
  // The table's pictures come out of the shipped atlases; one that cannot be
  // read leaves the window's own look for that part.
  AvatarPictures& pictures = AvatarPictures::Of(engine());
  // A negative colour leaves the cloth as it is.
  if (At(info.tablecolor_List, look.color_id) != nullptr) {
    tableColorMat = std::to_string(look.color_id + 1);
    view.cloth = TableLookOf(look).cloth;
    pictures.LoadTexture(view.clothPicture, "color" + tableColorMat);
  }
  const TableItem* pattern = At(info.tablepattern_List, look.pattern_id);
  tablePatternMat = pattern ? pattern->fileName : "Images/blank";
  view.pattern = pattern ? look.pattern_id + 1 : 0;
  if (pattern != nullptr)
    pictures.LoadTexture(view.patternPicture, pattern->fileName);
  else
    view.patternPicture.reset();
  const TableItem* frame = At(info.tableseg_List, look.frame_id);
  tableFrameMat = frame ? "frame" + frame->fileName : "frame00";
  // Only the frame of this result is taken, so the pattern can be -1. A frame without a list entry
  // becomes -1 too, the standard wood.
  view.frame = TableLookOf({look.color_id, frame ? look.frame_id : -1, -1}).frame;
  // The standard frame is the window's own wood.
  if (frame != nullptr)
    pictures.LoadTexture(view.framePicture, tableFrameMat);
  else
    view.framePicture.reset();
  painted = view;
  // Comes after the new look is stored, when the shared view no longer holds the old pictures.
  pictures.UnloadUnusedResources();
}

void TableModel::SetCueTexture(int32_t cue_id) {
  const GlobalInfo& info = engine().Context<GlobalInfo>();
  // An id outside the list, such as -1, gives nullptr and so the plain cue's name below.
  const TableItem* cue = At(info.cue_List, cue_id);
  // Against the computer in practice the plain cue shows, whatever is equipped.
  cueMat = cue && !info.IsPlayGuest() ? cue->fileName : "cue";
  boostCue = cueMat;
  engine().Context<TableLookView>().cuePicture = ToUiPicture(AvatarPictures::Of(engine()).LoadCueTexture(cue_id));
  if (CueShotChecker* checker = engine().Context<ShotInstances>().cueShotChecker) checker->SendBallEffectCue(-2);
}

// Cues are matched to effects by file name: cue 48 has the file name "62", which is template 6.
// When no name matches, the old effects are already off and none follow.
void TableModel::ChangeEffects(int32_t cue_id, bool isOpponent) {
  // Returns before anything is switched off, which is why -1 keeps the effects that are showing.
  if (cue_id == -1) return;
  DisableBallEffects();
  const TableItem* cue = At(engine().Context<GlobalInfo>().cue_List, cue_id);
  if (!cue) return;
  for (size_t i = 0; i < mCuePartileList.size(); ++i) {
    if (mCuePartileList[i].name != cue->fileName) continue;
    pendingEffect_ = static_cast<int32_t>(i);
    StartRoutine(AttachLater(pendingEffect_, isOpponent));
    return;
  }
}

// Attaches the effect after the wait if it is still the pending one. When effect 6 is followed by
// effect 0 within 0.05 s, the first routine finds 0 pending and ends. DisableBallEffects sets -1,
// which stops a waiting routine as well.
Routine TableModel::AttachLater(int32_t effect, bool isOpponent) {
  co_await Wait(0.05f);
  if (pendingEffect_ != effect) co_return;  // switched again meanwhile
  activeEffect_ = effect;
  activeIsOpponent_ = isOpponent;
  // The pools of this side are filled from the effect's templates and handed to the balls and pockets.
  if (CueController* cue = engine().Context<ShotInstances>().cueController) {
    ObjectPoolerUtility& pools = cue->effectPools;
    pools.log = &engine().log();
    const std::string& trail = mCuePartileList[static_cast<size_t>(effect)].name;
    const std::string pocket =
        static_cast<size_t>(effect) < mPoketParticleList.size() ? mPoketParticleList[static_cast<size_t>(effect)].name : "";
    if (isOpponent) {
      pools.opponentPooledObject = trail;
      pools.opponentPooledObjectPoket = pocket;
      pools.InitializOpponent();
    } else {
      pools.pooledObject = trail;
      pools.pooledObjectPoket = pocket;
      pools.InitializPlayer();
    }
    // Must come after the pools are filled above, as it hands their effects to the balls.
    cue->SetEffectForBall(isOpponent);
  }
  for (auto& trail : trails_) {
    trail->color = mCuePartileList[static_cast<size_t>(effect)].color;
    trail->active = true;
    // Attaching only readies the trails; OnFrame decides which balls they follow.
    trail->StopFollowing();
  }
  if (static_cast<size_t>(effect) < mPoketParticleList.size()) {
    pocketBursts_->color = mPoketParticleList[static_cast<size_t>(effect)].color;
    pocketBursts_->active = true;
  }
}

// Pooled effects are switched off and unlinked from balls and pockets, not destroyed. Clear then
// drops particles still in the air, so none of the old cue's colour remains.
void TableModel::DisableBallEffects() {
  pendingEffect_ = -1;
  activeEffect_ = -1;
  if (CueController* cue = engine().Context<ShotInstances>().cueController) {
    for (BallController& view : cue->BallControllers) {
      if (view.mActiveEffect) view.mActiveEffect->active = false;
      view.mActiveEffect = nullptr;
      view.hasTrailEffect = view.trailActive = false;
    }
    for (BallTrigger& pocket : cue->mBallTrigger) pocket.mPoketActiveEffect = nullptr;
  }
  for (auto& trail : trails_) {
    trail->active = false;
    trail->Clear();
  }
  pocketBursts_->active = false;
  pocketBursts_->Clear();
}

// Looks and cues are checked first, then trails and bursts are set, and the particle systems are
// updated last so that they work with this frame's positions.
void TableModel::OnFrame() {
  Engine& e = engine();
  const GlobalInfo& info = e.Context<GlobalInfo>();
  // The opponent's look arrives with its profile in online matches.
  if (!(info.opponentProfile.table == painted_)) LoadOpponentBundles();
  // The shot executor names the striker's cue whose effects should show.
  if (CueShotChecker* checker = e.Context<ShotInstances>().cueShotChecker) {
    // Compared with the last id seen, so one change gives one ChangeEffects call rather than one
    // per frame.
    if (checker->effectCueId != watchedCue_) {
      watchedCue_ = checker->effectCueId;
      ChangeEffects(watchedCue_, !e.Context<Player>().IsPlayer());
    }
  }
  const float dt = e.clock().deltaTime();
  const std::vector<BallView>& balls = e.Context<WorldView>().scene.balls;
  CueController* cue = e.Context<ShotInstances>().cueController;
  if (cue)
    for (BallTrigger& pocket : cue->mBallTrigger) pocket.Update(dt);
  // The scene may hold fewer balls than there are trails; a ball past the sixteenth gets no
  // effect.
  for (size_t i = 0; i < balls.size() && i < trails_.size(); ++i) {
    const BallView& ball = balls[i];
    // A trail shows while the ball's view has it lit (a touch after the break, effects on).
    const bool lit = cue && i < cue->BallControllers.size() && cue->BallControllers[i].trailActive;
    if (activeEffect_ >= 0 && ball.visible && lit) {
      trails_[i]->Follow(ball.position);
    } else if (activeEffect_ >= 0 && seen_[i] && !ball.visible) {
      // The ball was visible a frame ago and is not now. lastAt_ still has its earlier place,
      // which picks the pocket and is where the burst appears.
      if (cue && PocketBurst(*cue, i, lastAt_[i])) pocketBursts_->Burst(lastAt_[i], 24);
      trails_[i]->StopFollowing();
    } else {
      trails_[i]->StopFollowing();
    }
    // Saved after the branches above, which need the values of the frame before.
    seen_[i] = ball.visible;
    lastAt_[i] = ball.position;
  }
  for (auto& trail : trails_) trail->Update(dt);
  pocketBursts_->Update(dt);
}

// Compares squared distances on the x-z plane, hands the drop to the nearest pocket's trigger and
// reports whether that pocket's effect is active. With no hole known it returns false.
bool TableModel::PocketBurst(CueController& cue, size_t ball, Vec3 at) {
  // The pocket the ball dropped into: the nearest one.
  int nearest = -1;
  float best = 1e9f;
  for (int h = 0; h < 6; ++h) {
    const Hole* hole = Holes::GetHole(0, h);
    if (!hole) continue;
    const float dx = hole->pos.x - at.x, dz = hole->pos.z - at.z;
    if (dx * dx + dz * dz < best) {
      best = dx * dx + dz * dz;
      nearest = h;
    }
  }
  if (nearest < 0) return false;
  Engine& e = engine();
  BallTrigger& pocket = cue.mBallTrigger[static_cast<size_t>(nearest)];
  // Taken before the trigger runs, so the answer is about the effect attached when the ball
  // dropped. A pocket without one gives no burst.
  PooledEffect* effect = pocket.mPoketActiveEffect;
  BallTriggerState s = cue.TriggerState();
  // Without a hud the turn counts as the local player's.
  s.isMyTurn = e.Context<ShotInstances>().hud ? e.Context<ShotInstances>().hud->isMyTurn : true;
  s.isOpponentEffectCueSelected = activeIsOpponent_;
  s.localCueId = e.Context<GlobalInfo>().myProfile.cue_id;
  pocket.playPocketBalSound = e.Context<EffectSounds>().playPocketBalSound;
  BallController* view = ball < cue.BallControllers.size() ? &cue.BallControllers[ball] : nullptr;
  pocket.OnTriggerEnter(s, true, true, view, view ? &view->mActiveEffect : nullptr, nullptr, at);
  return effect != nullptr && effect->active;
}

void AddTableModel(Engine& engine) { engine.CreateObject("TableModel").Add<TableModel>(); }

}  // namespace pool

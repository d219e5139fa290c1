/*
 * Hands out pooled effect copies and switches them on and off as balls touch triggers. The pools
 * own the copies and must be filled first; triggers hold or receive pointers and write a copy's
 * parent, position and active flag. A ball dropping on a pocket trigger places the assigned burst
 * and starts a countdown that ends only through calls to Update, while a ball trigger goes through
 * LightTrail.
 */
#include "shot/ball_effects.h"

#include "core/log.h"
#include "shot/ball_views.h"

namespace pool {
namespace {

PooledEffect CopyOf(const std::string& templ) {
  PooledEffect e;
  e.templateName = templ;
  return e;
}

}  // namespace

// ---- ObjectPoolerUtility ----------------------------------------------------------------------

void ObjectPoolerUtility::Fill(const std::string& trail, const std::string& pocket, std::deque<PooledEffect>& trails,
                               std::deque<PooledEffect>& pockets) const {
  // The bound is tested per copy, so with the defaults a second fill takes the trails from 16 to
  // 32 and a third adds none.
  for (int i = 0; i < pooledAmount; ++i)
    if (static_cast<int>(trails.size()) < maxGrowAmount) trails.push_back(CopyOf(trail));
  for (int i = 0; i < kPocketPoolSize; ++i)
    if (static_cast<int>(pockets.size()) <= kPocketPoolSize - 1) pockets.push_back(CopyOf(pocket));
}

PooledEffect* ObjectPoolerUtility::Trail(std::deque<PooledEffect>& pool, const std::string& templ, int index) {
  if (index < 0 || static_cast<size_t>(index) >= pool.size()) {
    if (log) log->Warning("effects: no trail copy " + std::to_string(index) + " in a pool of " +
                          std::to_string(pool.size()));
    return nullptr;
  }
  // The copy comes back still inactive; until the caller sets active, the same index gives the
  // same copy again.
  if (!pool[static_cast<size_t>(index)].active) return &pool[static_cast<size_t>(index)];
  if (isPoolGrow && static_cast<int>(pool.size()) < maxGrowAmount) {
    // The new copy goes to the end, not to index, so asking again for a busy index grows the pool
    // again.
    pool.push_back(CopyOf(templ));
    return &pool.back();
  }
  return nullptr;
}

PooledEffect* ObjectPoolerUtility::Pocket(std::deque<PooledEffect>& pool, int index) {
  if (index < 0 || static_cast<size_t>(index) >= pool.size()) {
    if (log) log->Warning("effects: no pocket copy " + std::to_string(index) + " in a pool of " +
                          std::to_string(pool.size()));
    return nullptr;
  }
  // Unlike a trail, a pocket copy is given even while it is active.
  return &pool[static_cast<size_t>(index)];
}

void ObjectPoolerUtility::DisableEffectForBall() {
  for (PooledEffect& e : opponentPooledObjectsList) e.active = false;
  for (PooledEffect& e : pooledObjectsList) e.active = false;
}

// ---- BallTrigger ------------------------------------------------------------------------------

void BallTrigger::OnEnable(bool isOnePlayerTutorialShown, bool& isPracticeMode) {
  if (!isOnePlayerTutorialShown) isPracticeMode = false;
}

bool BallTrigger::LightTrail(const BallTriggerState& s, bool tagBall, PooledEffect* trail) {
  if (!tagBall || s.moveAvailable || mBallController == nullptr || trail == nullptr || s.is_firstshoot) return false;
  const BallController& view = *mBallController;
  // The cue ball and the 8 always count, whatever their play mark.
  if (!(view.pisForPlay || view.pballId == 0 || view.pballId == 8)) return false;
  trail->parent = ballIndex;
  trail->position = view.position;
  trail->active = true;
  return true;
}

void BallTrigger::OnTriggerEnter(const BallTriggerState& s, bool tagBall, bool namedTrigger, BallController* other,
                                 PooledEffect** otherTrail, PooledEffect* ownTrail, Vec3 at) {
  // Comes before the particle setting is tested, so the tutorial can complete with effects turned
  // off.
  if (tagBall && !s.isOnePlayerTutorialShown && !s.isPracticeMode && s.tutorialShowsLines && tutorialCompleted)
    tutorialCompleted();
  if (!s.particleEffects) return;
  if (isForPoket) {
    if (!tagBall || mPoketActiveEffect == nullptr) return;
    mPoketActiveEffect->parent = pocketIndex;
    mPoketActiveEffect->position = at;
    mPoketActiveEffect->active = s.isMyTurn || s.isOpponentEffectCueSelected;
    // The dropped ball's trail goes out.
    if (namedTrigger && other != nullptr && otherTrail != nullptr && *otherTrail != nullptr) {
      (*otherTrail)->active = false;
      *otherTrail = nullptr;
      other->trailActive = false;
    }
    if (s.localCueId != -1 && playPocketBalSound) playPocketBalSound(s.localCueId);
    // Runs for a hidden burst too, and a second pot before it ends starts the time again.
    hideLeft_ = kPocketEffectSeconds;
    return;
  }
  LightTrail(s, tagBall, ownTrail);
}

void BallTrigger::OnTriggerExit(const BallTriggerState& s, bool tagBall, PooledEffect* ownTrail) {
  if (!s.particleEffects || isForPoket) return;
  LightTrail(s, tagBall, ownTrail);
}

void BallTrigger::Update(float dt) {
  // Negative means no countdown is running; reaching exactly 0 counts as expired.
  if (hideLeft_ < 0) return;
  hideLeft_ -= dt;
  if (hideLeft_ > 0) return;
  hideLeft_ = -1;
  // The next pot on this pocket shows nothing until the effects are assigned again.
  if (mPoketActiveEffect != nullptr) {
    // Turned off before the pointer is cleared, since the trigger keeps no other link to the copy.
    mPoketActiveEffect->active = false;
    mPoketActiveEffect = nullptr;
  }
}

}  // namespace pool

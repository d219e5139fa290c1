#pragma once
// The ball trails and pocket bursts of effect cues, as plain state:
//   ObjectPoolerUtility  the pools of effect copies, one trail pool and one
//                        pocket pool for each side's cue, handed out by index
//   BallTrigger          what a trigger does when a ball touches it: a ball's
//                        trail lights up when another ball touches it, a pocket's
//                        burst shows when a ball drops (for 2 s)
// The table look fills the pools from its templates; the cue controller hands
// the copies to the ball views and the pocket triggers; the window draws the
// active ones.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/math.h"

namespace pool {

class Log;
struct BallController;

/// The sound hub's share of the effects, set by the app shell
/// (engine.Context<EffectSounds>()): the pocket sound of a cue.
struct EffectSounds {
  std::function<void(int32_t cueId)> playPocketBalSound;
};

/// One copy of an effect template; in use while active.
struct PooledEffect {
  std::string templateName;  ///< the template it was made from (its cue's file name)
  bool active = false;
  Vec3 position;
  /// What it sits under: a ball index, or a pocket trigger index (-1 none).
  int parent = -1;
};

class ObjectPoolerUtility {
 public:
  /// Pocket copies a pool holds once filled, and never more.
  static constexpr int kPocketPoolSize = 10;

  /// The templates of each side (set by the table look); empty: none.
  std::string pooledObject, opponentPooledObject;
  std::string pooledObjectPoket, opponentPooledObjectPoket;
  /// Trail copies made per fill, whether a busy trail pool may grow, and its bound.
  int pooledAmount = 16;
  bool isPoolGrow = true;
  int maxGrowAmount = 32;

  // Deques: a copy handed out stays where it is while a pool grows.
  std::deque<PooledEffect> pooledObjectsList, opponentPooledObjectsList;
  std::deque<PooledEffect> pooledObjectsListPoket, opponentPooledObjectsListPoket;

  Log* log = nullptr;

  /// Fills the player's pools from its templates (adding to what is there).
  void InitializPlayer() { Fill(pooledObject, pooledObjectPoket, pooledObjectsList, pooledObjectsListPoket); }
  void InitializOpponent() {
    Fill(opponentPooledObject, opponentPooledObjectPoket, opponentPooledObjectsList, opponentPooledObjectsListPoket);
  }
  /// The trail copy at `index`; a busy one gives a new copy while the pool may
  /// grow, else none. An index beyond the pool is reported and gives none.
  PooledEffect* GetPooledObject(int index) { return Trail(pooledObjectsList, pooledObject, index); }
  PooledEffect* GetPooledOpponentObject(int index) {
    return Trail(opponentPooledObjectsList, opponentPooledObject, index);
  }
  /// The pocket copy at `index`; beyond the pool: reported, none.
  PooledEffect* GetPooledObjectPoket(int index) { return Pocket(pooledObjectsListPoket, index); }
  PooledEffect* GetPooledOpponentObjectPoket(int index) { return Pocket(opponentPooledObjectsListPoket, index); }
  /// Every trail copy of both sides off (the pocket copies stay).
  void DisableEffectForBall();
  static void DestroyPooledObject(PooledEffect& effect) { effect.active = false; }

 private:
  void Fill(const std::string& trail, const std::string& pocket, std::deque<PooledEffect>& trails,
            std::deque<PooledEffect>& pockets) const;
  PooledEffect* Trail(std::deque<PooledEffect>& pool, const std::string& templ, int index);
  PooledEffect* Pocket(std::deque<PooledEffect>& pool, int index);
};

/// What a trigger reads of the match when a ball touches it.
struct BallTriggerState {
  bool particleEffects = true;            ///< the "ShowParticleEffect" setting
  bool isOnePlayerTutorialShown = true;   ///< the app shell's flags
  bool isPracticeMode = false;
  bool isOpponentEffectCueSelected = false;
  bool tutorialShowsLines = false;        ///< an active one-ball tutorial shows its lines
  bool isMyTurn = true;                   ///< the HUD's
  int32_t localCueId = -1;                ///< GlobalInfo.myProfile.cue_id
  bool moveAvailable = false;             ///< ball in hand
  bool is_firstshoot = true;              ///< the break is still to come
};

/// One trigger: in a pocket (`isForPoket`), or on a ball (`mBallController`).
class BallTrigger {
 public:
  /// Seconds a pocket's burst shows.
  static constexpr float kPocketEffectSeconds = 2;

  BallController* mBallController = nullptr;
  int ballIndex = -1;  ///< the ball of mBallController (its trail's parent)
  bool isForPoket = false;
  int pocketIndex = -1;
  /// The pocket effect assigned to this pocket trigger, or none.
  PooledEffect* mPoketActiveEffect = nullptr;

  /// The one-ball tutorial of a first start completes (the HUD's TutorialCompleted).
  std::function<void()> tutorialCompleted;
  /// The sound hub plays cue `cueId`'s pocket sound.
  std::function<void(int32_t cueId)> playPocketBalSound;

  /// Enabled: before the one-ball tutorial was shown, practice mode is off.
  static void OnEnable(bool isOnePlayerTutorialShown, bool& isPracticeMode);
  /// A collider entered: `tagBall` it is tagged "Ball"; `namedTrigger` it is
  /// a ball's trigger, whose view is `other` (carrying trail `otherTrail`).
  /// A ball trigger lights `ownTrail`, its own view's trail.
  void OnTriggerEnter(const BallTriggerState& s, bool tagBall, bool namedTrigger, BallController* other,
                      PooledEffect** otherTrail, PooledEffect* ownTrail, Vec3 at);
  /// A collider left: the ball trigger's test and action again.
  void OnTriggerExit(const BallTriggerState& s, bool tagBall, PooledEffect* ownTrail);
  /// Frame time: the burst's 2 s.
  void Update(float dt);
  /// The ball trigger lights `trail` for its ball when the rule allows.
  bool LightTrail(const BallTriggerState& s, bool tagBall, PooledEffect* trail);

 private:
  float hideLeft_ = -1;
};

}  // namespace pool

/*
 * Computes the stroke in three stateless steps: bar to pull-back and force, the slide per frame,
 * then force and tip offset to velocity and spin.
 */
#include "shot/strike_model.h"

#include <algorithm>

namespace pool {

float ShotPowerFactor(SHOTPOWER_TYPE type) {
  switch (type) {
    case SHOTPOWER_TYPE::BIG: return 1.3f;
    case SHOTPOWER_TYPE::MASSE: return 1.2f;
    case SHOTPOWER_TYPE::LITTLE: break;
  }
  return 1.0f;
}

PowerStep ApplyPowerBar(float displacementVal, SHOTPOWER_TYPE type) {
  PowerStep step;
  step.cueDisplacement = ShotPowerFactor(type) * kCueMaxDisplacement * displacementVal;
  step.cueForceValue = displacementVal == 0 ? 0.0f : step.cueDisplacement / kCueMaxDisplacement;
  return step;
}

float SlideCue(float cueDisplacement, float cueForceValue, float frameTime) {
  // The 0.15 floor keeps a weak stroke moving, even at force 0.
  float fraction = std::clamp(cueForceValue, 0.15f, 1.0f) * 50.0f * frameTime;
  if (fraction >= 1.0f) return 0.0f;
  return cueDisplacement + (0.0f - cueDisplacement) * fraction;
}

void queue_shot(Ball& m_Cue, Vec3 orient, float force, float X, float Y, bool masse) {
  using namespace Maths;
  Vec3 d = orient;
  // Normalising again keeps the masse speed the same; only the direction tilts.
  if (masse) d = vec_unit(Vec3(d.x, 2.0f, d.z));
  Vec3 s = vec_unit(vec_cross(kUp, d));
  Vec3 t = vec_unit(vec_cross(s, d));
  Vec3 h = s * X + t * (0.6f * Y);
  // Speed grows with force squared and spin with its fourth power: force 0.5 gives 25 and 1/16.
  float f2 = force * force;
  m_Cue.v = d * (CUEBALL_MAXSPEED * f2);
  if (vec_abssq(h) != 0.0f) {
    m_Cue.w = vec_cross(d, h) * 2.0f * 3.0f * 100.0f * f2 * f2 / m_Cue.d / m_Cue.d;
  } else {
    m_Cue.w = Vec3();
  }
}

}  // namespace pool

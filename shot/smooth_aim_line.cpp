/*
 * Draws the aiming guide: a cast from the cue ball finds the first ball or cushion, the ghost ball
 * goes at that distance, and lines show where the balls head next. Update casts and keeps the
 * result in tempHit, then DrawAimLine picks the ball or cushion branch from it; ForceDraw draws
 * again from the stored input and hit, without a new cast. The hit also sets the rotator's speed,
 * slow on a ball and fast otherwise.
 */
#include "shot/smooth_aim_line.h"

#include <algorithm>
#include <cmath>

namespace pool::SCC {

namespace {

Vec3 FlatUnit(float x, float z) { return Normalized(Vec3(x, 0, z)); }

bool Listed(const std::vector<int>* list) { return list && !list->empty(); }

}  // namespace

void SmoothAimLine::ShowLines(bool on) {
  for (Line* l : {&LineCollision, &LineCollisionBl, &LineReflection, &LineReflectionBl}) l->active = on;
}

void SmoothAimLine::DisableAimObjects() {
  aimObject.active = aimLine.active = aimLineBlack.active = false;
  ShowLines(false);
}

Vec3 SmoothAimLine::calcDirection(Vec3 a, Vec3 b) {
  tmp_Dir = FlatUnit(b.x - a.x, b.z - a.z);
  return tmp_Dir;
}

float SmoothAimLine::getCollPosition(const AimGuideInput& in) {
  tempHit = in.table ? CastAim(*in.table, in.origin, in.forward) : AimHit{};
  // No hit gives 0, which puts the ghost ball on the cue ball's own centre.
  return tempHit.kind == AimHit::kNone ? 0.0f : tempHit.distance;
}

void SmoothAimLine::Update(const AimGuideInput& in, SmoothCueController& rotator) {
  // Stored even while drawing is off, so that ForceDraw has the latest input.
  last_ = in;
  if (!canDraw) return;
  rayObject.position = in.origin;
  rayForward = in.forward;
  if (in.playing) {
    DisableAimObjects();
    wrongShot.active = false;
    return;
  }
  aimObject.active = aimLine.active = aimLineBlack.active = true;
  ShowLines(true);
  isVisible = true;
  const float distance = getCollPosition(in);
  // The ghost ball hangs along the cast, `distance` from the cue ball's centre.
  aimObject.position = in.origin + Normalized(Vec3(in.forward.x, 0, in.forward.z)) * distance;
  DrawAimLine(in, rotator);
}

void SmoothAimLine::ForceDraw(SmoothCueController& rotator) { DrawAimLine(last_, rotator); }

void SmoothAimLine::DrawAimLine(const AimGuideInput& in, SmoothCueController& rotator) {
  if (in.masse) {
    // The masse preview takes the guide's place.
    DisableAimObjects();
    return;
  }
  aimObject.active = aimLine.active = aimLineBlack.active = true;
  pivPos = in.PositionX;
  const float d = tempHit.kind == AimHit::kNone ? 0.0f : tempHit.distance;
  aimLineLength = d < kAimNear ? d : kAimFar;
  aimLine.position = aimLineBlack.position = in.origin;
  tmp_AimLineScale = Vec3(aimLine.localScale.x, d, aimLine.localScale.z);
  aimLine.localScale = tmp_AimLineScale;
  aimLineBlack.localScale = Vec3(aimLineBlack.localScale.x, d / 2, aimLine.localScale.z);
  longline = in.is_longline ? 2.0f : 1.0f;

  if (tempHit.kind == AimHit::kNone || in.whiteballmoving) {
    if (in.isOneBall) isLookingatBall = false;
    // Before the break the pieces stay where they were.
    if (in.is_firstshoot) return;
    rotator.SlowState = false;
    rotator.speed = rotator.fastSpeed;
    aimLine.active = aimLineBlack.active = aimObject.active = false;
    ShowLines(false);
    return;
  }
  const bool onBall = tempHit.kind == AimHit::kBall;
  rotator.SlowState = onBall;
  rotator.speed = onBall ? rotator.slowSpeed : rotator.fastSpeed;
  if (onBall) {
    BallBranch(in);
  } else {
    CushionBranch(in);
  }
}

void SmoothAimLine::BallBranch(const AimGuideInput& in) {
  // With the guide lines off, the wrong-shot mark is still kept up to date.
  if (!in.showGuideLines) {
    CheckWrongBall(tempHit.ball, in);
    return;
  }
  const Vec3 P = tempHit.point, N = tempHit.normal, B = tempHit.centre, G = aimObject.position;
  const Vec3 F = Normalized(Vec3(in.forward.x, 0, in.forward.z));
  const Vec3 R(F.z, 0, -F.x);  // the cast's right axis: cross(up, forward)
  const float L = longline;
  pos1 = P;
  pos2 = P + N;
  ShowLines(true);
  aimObject.active = true;

  // The object ball leaves along the line of centres, turned a little by the
  // throw of side spin; a thin cut draws it shorter.
  HitPos = Vec3(B.x, kLineY, B.z);
  const Vec3 n = FlatUnit(B.x - P.x, B.z - P.z);
  hitDir = n;
  revDir = F - n;
  // Side spin moves the centre aimed through by pivPos / 32 to the left of the cast: a pivPos of 8
  // moves it 0.25. Only the line's direction changes, as it still starts at the true centre.
  const Vec3 Bs = B - R * (pivPos / 32);
  const Vec3 ns = FlatUnit(Bs.x - P.x, Bs.z - P.z);
  const float k = 2 - std::sqrt(revDir.x * revDir.x + revDir.z * revDir.z);
  HitPosSecond = HitPos + ns * (k * 0.9f * L);
  LineCollision = {true, Vec3(B.x, kLineY, B.z), Vec3(HitPosSecond.x, kLineY, HitPosSecond.z)};
  LineCollisionBl = {true, Vec3(B.x, kUnderLineY, B.z), Vec3(HitPosSecond.x, kUnderLineY, HitPosSecond.z)};

  // The cue ball goes off along the tangent, 2 x the sine of the cut.
  const float s = hitDir.z * F.x - hitDir.x * F.z;
  const Vec3 u = FlatUnit(N.x, N.z);
  const Vec3 m = u * s;
  revTmpBlDir = Vec3(G.x - 2 * m.z, kLineY, G.z + 2 * m.x);
  LineReflection = {true, Vec3(G.x, kLineY, G.z), revTmpBlDir};
  LineReflectionBl = {true, Vec3(G.x, kLowUnderLineY, G.z), revTmpBlDir};

  if (in.isOneBall) isLookingatBall = true;
  // Comes last, because a wrong ball hides the lines switched on above.
  CheckWrongBall(tempHit.ball, in);
}

void SmoothAimLine::CushionBranch(const AimGuideInput& in) {
  if (in.isOneBall) isLookingatBall = false;
  wrongShot.active = false;
  ShowLines(false);
  if (!in.show_wallline) return;
  LineReflection.active = LineReflectionBl.active = true;
  aimObject.active = true;
  const Vec3 P = tempHit.point, G = aimObject.position, O = in.origin;
  // Points from the cushion back to the cue ball, against the cast.
  const Vec3 d = FlatUnit(O.x - P.x, O.z - P.z);
  hitDir = d;
  Vec3 E;
  if (std::fabs(P.x) > 17) {
    // A short cushion: the rebound's x part shrunk to 0.6.
    revDir = Vec3(0.6f * d.x, 0, -d.z) * 1.5f;
    E = G + revDir * (1.5f * longline);
  } else {
    // A long cushion keeps the x motion, stretched by 1.4, and turns z back. revDir is subtracted
    // because d points backwards: with d (0.6, 0, 0.8) the rebound heads along (-0.84, 0, 0.8).
    revDir = Vec3(1.4f * d.x, 0, -d.z);
    E = G - revDir * (1.5f * longline);
  }
  LineReflection.from = G;
  LineReflection.to = E;
  LineReflectionBl.from = Vec3(G.x, kLowUnderLineY, G.z);
  LineReflectionBl.to = Vec3(E.x, kLowUnderLineY, E.z);
}

void SmoothAimLine::CheckWrongBall(int ball, const AimGuideInput& in) {
  if (!in.views || ball < 0 || ball >= static_cast<int>(in.views->size())) return;
  const BallController& view = (*in.views)[static_cast<size_t>(ball)];
  wrongShot.position = view.position;
  bool legal = true;
  if (in.isNineBallGame) {
    // Until a ball is selected, the mark and the lines stay as they are.
    if (!in.ballSelected) return;
    legal = view.pballId == in.lowest_ball;
  } else {
    if (!Listed(in.PlayerBallId) && !Listed(in.OpponentBallId)) {
      wrongShot.active = false;  // the groups are not decided
      return;
    }
    if (!in.ballSelected) return;
    const std::vector<int>* list = in.isPlayer ? in.PlayerBallId : in.OpponentBallId;
    const std::string& group = in.isPlayer ? in.myballType : in.opponentBallType;
    // A side whose list is empty while the other's is not may hit only the "FinalBall" type.
    legal = Listed(list) ? view.pballtype == group : view.pballtype == "FinalBall";
  }
  OnLineCheck(legal, in.showGuideLines);
}

void SmoothAimLine::OnLineCheck(bool legal, bool showGuideLines) {
  wrongShot.active = !legal;
  if (showGuideLines) ShowLines(legal);
}

}  // namespace pool::SCC

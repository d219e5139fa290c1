#include "physics/constants.h"
#include "physics/frame.h"
#include "physics/physics_context.h"

#include <cmath>
#include <utility>

namespace pool {
namespace {

// The two steps of the triangle: back one row, and across to the next ball.
const Vec3 kStepA = Vec3(0.8660254f, 0, -0.5f) * 1.014f * Constant::BALL_D;
const Vec3 kStepB = Vec3(0, 0, 1) * 1.014f * Constant::BALL_D;
constexpr Vec3 kApex{8.628126f, 0, 0};
constexpr Vec3 kCueSpot{-8.628126f, 0, 0};
constexpr Vec3 kRackedRp{285, 100, 260};
constexpr float kJitter = 0.00665f;

void SwapPositions(Frame& f, int a, int b) { std::swap(f.Balls[a].r, f.Balls[b].r); }

}  // namespace

std::array<Vec3, 9> TableSetup::NineBallDiamond() {
  // Built with the same sums as the eight-ball triangle, so the spots coincide.
  Vec3 p1 = kApex;
  Vec3 p2 = p1 + kStepA;
  Vec3 p3 = p2 + kStepB;
  Vec3 p4 = p2 + kStepA;
  Vec3 centre = p4 + kStepB;
  Vec3 p5 = centre + kStepB;
  Vec3 row4 = p4 + kStepA;
  Vec3 p6 = row4 + kStepB;
  Vec3 p7 = p6 + kStepB;
  Vec3 back = row4 + kStepA + kStepB + kStepB;
  return {p1, p2, p3, p4, p5, p6, p7, back, centre};
}

TableSetup TableSetup::EightBall() { return TableSetup{}; }

TableSetup TableSetup::NineBall() {
  TableSetup s;
  s.ballsCount = 10;
  s.isNineBallGame = true;
  return s;
}

TableSetup TableSetup::OneBall() {
  TableSetup s;
  s.ballsCount = 2;
  s.isOneBall = true;
  return s;
}

void Frame::initDefaultFrame(PhysicsContext& ctx) {
  const TableSetup& s = ctx.setup;
  const int n = static_cast<int>(Balls.size());
  for (int i = 0; i < n; ++i) {
    Ball& b = Balls[i];
    b.m = Constant::BALL_M;
    b.I = Constant::BALL_I;
    b.d = Constant::BALL_D;
    b.v = {};
    b.w = {};
    b.in_game = true;
    b.rp = kRackedRp;
    b.nr = i;
  }
  if (n > 0) Balls[0].r = kCueSpot;

  if (s.isNineBallGame) {
    for (int k = 1; k <= 9 && k < n; ++k) Balls[k].r = s.mNineBallPositions[k - 1];
  } else if (s.isOneBall) {
    if (n > 1) Balls[1].r = s.oneBallPosition;
  } else if (n >= 16) {
    auto at = [&](int k) -> Vec3& { return Balls[k].r; };
    at(1) = kApex;
    at(2) = at(1) + kStepA;
    at(3) = at(2) + kStepB;
    at(4) = at(2) + kStepA;
    at(8) = at(4) + kStepB;
    at(6) = at(8) + kStepB;
    at(7) = at(4) + kStepA;
    at(5) = at(7) + kStepB;
    at(9) = at(5) + kStepB;
    at(10) = at(9) + kStepB;
    at(11) = at(7) + kStepA;
    at(12) = at(11) + kStepB;
    at(13) = at(12) + kStepB;
    at(14) = at(13) + kStepB;
    at(15) = at(14) + kStepB;
  }

  // A touch of jitter so that no two breaks are alike. The angle goes to cos and
  // sin as radians, unconverted.
  for (int i = 1; i < n; ++i) {
    float a = ctx.random.Value() * 360.0f;
    Balls[i].r += Vec3(std::cos(a), 0, std::sin(a)) * kJitter * Constant::BALL_D;
  }

  if (s.isNineBallGame) {
    if (n >= 9) {
      for (int k = 0; k < 100; ++k) {
        int p = ctx.random.Range(2, 8);
        int q = ctx.random.Range(2, 8);
        SwapPositions(*this, p, q);
      }
    }
  } else if (!s.isOneBall && n >= 16) {
    // A solid and a stripe in the back corners; the 8 stays in the middle.
    int sIdx = ctx.random.Range(1, 6);
    int t = ctx.random.Range(9, 14);
    SwapPositions(*this, sIdx, 11);
    SwapPositions(*this, t, 15);
    for (int k = 0; k < 100; ++k) {
      int g = ctx.random.Range(1, 14);
      int h = ctx.random.Range(1, 14);
      if (h == t || g == t || h == sIdx || g == sIdx || g == h || g == 8 || h == 8) continue;
      SwapPositions(*this, h, g);
    }
  }

  time = ctx.fixedTime;
}

}  // namespace pool

/*
 * Builds the paired table and HUD views of a rack, then carries ball state between frames and
 * views. PlaceViews blends a frame with its next one into the views; ReadViews copies the views
 * back into a frame. Views and balls are matched by index, and the shortest list sets how many are
 * handled.
 */
#include "shot/ball_views.h"

#include <algorithm>
#include <cmath>

namespace pool {
namespace {

void Classify(const TableSetup& setup, int a, BallController& table, BallController& hud) {
  std::string type;
  bool classified = true;
  // The game is tested before the number, so in nine-ball the 8 and the cue ball are typed
  // Nineball and count for play.
  if (setup.isNineBallGame) {
    type = "Nineball";
  } else if (setup.isOneBall) {
    type = "OneBall";
  } else if (a >= 1 && a <= 7) {
    type = "Solid";
  } else if (a >= 9 && a <= 15) {
    type = "Stripe";
  } else if (a == 8) {
    type = "FinalBall";
  } else {
    classified = false;  // the eight-ball cue ball
  }
  table.pballtype = hud.pballtype = type;
  table.pballId = hud.pballId = a;
  // The 8 is never "for play": it is nobody's group.
  table.pisForPlay = classified && !(type == "FinalBall");
}

}  // namespace

BallViews CreateBallViews(const TableSetup& setup) {
  BallViews views;
  const int n = std::max(setup.ballsCount, 0);
  views.BallControllers.resize(static_cast<size_t>(n));
  views.TopBarBalls.resize(static_cast<size_t>(n));
  for (int a = 0; a < n; ++a) {
    for (BallController* v : {&views.BallControllers[a], &views.TopBarBalls[a]}) {
      v->ballindex = a;
      v->inGameBall = true;
      v->meshAngles = Vec3(0, 160, 180);
    }
    Classify(setup, a, views.BallControllers[a], views.TopBarBalls[a]);
  }
  return views;
}

float LerpAngle(float a, float b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // fmod keeps the sign, so the next two lines bring the turn between -180 and 180: from 350 to
  // 10, -340 becomes 20, and halfway gives 360, not 180.
  float delta = std::fmod(b - a, 360.0f);
  if (delta < 0) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * t;
}

void PlaceViews(const Frame& frame, std::vector<BallController>& views) {
  const Frame& next = *frame.next_frame();
  const float t = std::clamp(frame.dist_fraction, 0.0f, 1.0f);
  const size_t n = std::min({views.size(), frame.Balls.size(), next.Balls.size()});
  for (size_t i = 0; i < n; ++i) {
    const Ball& a = frame.Balls[i];
    const Ball& b = next.Balls[i];
    views[i].position = a.r + (b.r - a.r) * t;
    views[i].meshAngles = Vec3(LerpAngle(a.rp.x, b.rp.x, t), LerpAngle(a.rp.y, b.rp.y, t), LerpAngle(a.rp.z, b.rp.z, t));
  }
}

void ReadViews(const std::vector<BallController>& views, Frame& frame) {
  const size_t n = std::min(views.size(), frame.Balls.size());
  for (size_t i = 0; i < n; ++i) {
    frame.Balls[i].r = views[i].position;
    frame.Balls[i].rp = views[i].meshAngles;
    // Only clears the mark; a ball whose view is back within 20 is not restored here.
    if (std::fabs(views[i].position.x) > 20.0f) frame.Balls[i].in_game = false;
  }
}

}  // namespace pool

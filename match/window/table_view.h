#pragma once
// The bridge from the table simulation to what is drawn: the table's shape
// from its own pockets and cushions, ball views from a Frame, and racked
// tables for the window's start-up, the table picture and the frame bench.

#include <cstdint>
#include <vector>

#include "engine/view/mesh.h"
#include "engine/view/scene.h"
#include "physics/frame.h"

namespace pool {

/// The drawable table from the cushion faces that act on balls (the hidden
/// friction-free layers behind them are left out), the six pockets and the
/// outer walls.
TableShape TableShapeFromGeometry();

/// One view per ball of the frame at its position and orientation; balls out
/// of play are hidden.
std::vector<BallView> BallViewsFromFrame(const Frame& frame);

enum class RackGame { EightBall, NineBall, OneBall };

/// The ball views of a freshly racked Frame of the game (seeded draws).
std::vector<BallView> RackedBallViews(RackGame game, uint64_t seed);
/// The drawable table from the simulation's geometry (see TableShapeFromGeometry).
TableShape TableShapeOfGame();

}  // namespace pool

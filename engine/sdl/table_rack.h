#pragma once
// Racked tables as ball views, for code that draws a table without including
// the simulation's headers (the window's start-up, the frame-time bench).

#include <cstdint>
#include <vector>

#include "engine/sdl/mesh.h"
#include "engine/sdl/scene.h"

namespace pool {

enum class RackGame { EightBall, NineBall, OneBall };

/// The ball views of a freshly racked Frame of the game (seeded draws).
std::vector<BallView> RackedBallViews(RackGame game, uint64_t seed);
/// The drawable table from the simulation's geometry (see TableShapeFromGeometry).
TableShape TableShapeOfGame();

}  // namespace pool

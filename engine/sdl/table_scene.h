#pragma once
// The bridge from the table simulation to what is drawn: the table's shape
// from its own pockets and cushions, and ball views from a Frame.

#include <vector>

#include "engine/sdl/mesh.h"
#include "engine/sdl/scene.h"
#include "physics/frame.h"

namespace pool {

/// The drawable table from the cushion faces that act on balls (the hidden
/// friction-free layers behind them are left out), the six pockets and the
/// outer walls.
TableShape TableShapeFromGeometry();

/// One view per ball of the frame at its position and orientation; balls out
/// of play are hidden.
std::vector<BallView> BallViewsFromFrame(const Frame& frame);

}  // namespace pool

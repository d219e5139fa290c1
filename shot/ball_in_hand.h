#pragma once
// Ball in hand: where the cue ball may be put, and where the turn end puts it.

#include <vector>

#include "physics/frame.h"
#include "physics/vec3.h"

namespace pool {

/// The kitchen line: x of the head-side quarter line; the kitchen is x <= this.
constexpr float kKitchenLineX = -8.628126f;
/// Centres closer than this overlap (one ball diameter).
constexpr float kBallOverlap = 1.050335f;
/// Step of the re-spot search along +x.
constexpr float kSpotSearchStep = 0.1f;

/// True when any object ball (index 1 on, in play or not) lies closer than one
/// diameter to p. `positions` holds the views' positions by ball index.
bool penetrated(const std::vector<Vec3>& positions, Vec3 p);
/// True when the break is pending and p lies past the kitchen line.
bool outOfKitchenLine(bool is_firstshoot, Vec3 p);

/// Stops ball 0 and re-spots it: in the kitchen at the first free place on z = 0
/// stepping from the kitchen line toward the centre, else at the centre (untested
/// for overlap).
void CenterWhiteBall(Frame& frame, bool kitchen);

}  // namespace pool

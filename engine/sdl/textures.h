#pragma once
// Generated pictures of the table look: numbered balls, cloth, frame wood and
// the cue. Balls are wrapped as longitude/latitude maps (u around the local y
// axis, v from the north pole at row 0).

#include "engine/sdl/bitmap.h"
#include "engine/sdl/font.h"

namespace pool {

/// The base colour of a ball: 0 the cue ball, 1..7 solids, 8 black, 9..15 the
/// stripes of 1..7's colours.
Rgba BallColor(int number);
bool IsStripeBall(int number);

/// Longitude (degrees) of the two number discs on the ball's equator.
inline constexpr float kBallNumberLongitudes[2] = {15.0f, 195.0f};
/// Half the latitude width of a stripe's band, degrees.
inline constexpr float kStripeHalfWidthDeg = 34.0f;

/// A ball's picture, width x width/2; font may be null (discs without numbers).
Bitmap MakeBallTexture(int number, Font* font, int width = 256);

/// The cloth: a colour with a fine weave; pattern 0 is plain, others add a
/// faint repeating motif (the shop's patterns).
Bitmap MakeClothTexture(Rgba color, int pattern = 0, int size = 256);
/// The table frame: wood grain in a base colour.
Bitmap MakeWoodTexture(Rgba color, int size = 256);
/// The cue: along u from the tip (u = 0) to the butt (u = 1).
Bitmap MakeCueTexture(Rgba shaft = {222, 190, 140, 255}, Rgba butt = {70, 30, 20, 255}, int width = 256);

/// The default cloth colour of a new table.
inline constexpr Rgba kDefaultCloth = {30, 110, 90, 255};

}  // namespace pool
